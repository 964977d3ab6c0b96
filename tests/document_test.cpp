#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board.hpp"
#include "core/fast_fields.hpp"
#include "files/document.hpp"
#include "files/session.hpp"
#include "files/text.hpp"

using namespace fornaval;
using namespace fornaval::test;

namespace {

// A document as the headless session holds it, written down for saving, with a few
// steps of its own besides script lines: "save", "reopen" (its saved text opened in its
// place), "restore" (the same, kept as unsaved), "student NAME".
struct Played {
    QuietOutput quiet;
    Session session{quiet, std::make_unique<CountingClock>(7), true};
    int unsavedSaid = 0;
    int runningSaid = 0;
    Subscription heard = session.document().onChanged([this](DocumentChange c) {
        if (c == DocumentChange::unsaved) ++unsavedSaid;
        if (c == DocumentChange::running) ++runningSaid;
    });

    GameDocument& doc() { return session.document(); }

    void step(const std::string& s) {
        GameDocument& d = doc();
        if (s == "save") {
            d.savedText();
            d.markSaved("g.fvl");
        } else if (s == "reopen" || s == "restore") {
            d.takeOver(d.replayApart(d.savedText(), "g.fvl"), "g.fvl", s == "reopen");
        } else if (s.starts_with("student ")) {
            d.setStudent(s.substr(8));
        } else {
            session.run(parseLine(s));
        }
    }
};

struct UnsavedCase {
    const char* name;
    std::vector<std::string> steps;
    const char* unsaved;  // after each step: '*' unsaved, '.' not
};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A day played and saved: ".*." so far.
const std::vector<std::string> kSavedDay = {"click conferma", "click calcolo", "save"};

}  // namespace

// What makes a game unsaved, step by step: play changes it, looking and refused lines do
// not, and an action that changes nothing (a day step past the last day) does not either.
TEST(Document, UnsavedRule) {
    const std::vector<UnsavedCase> cases = {
        {"a day played is unsaved until saved", kSavedDay + std::vector<std::string>{"click calcolo"}, ".*.*"},
        {"Vedi Dati alone is no play", kSavedDay + std::vector<std::string>{"click VediDati", "click close"}, ".*..."},
        {"a parameter changed while viewing counts when the window closes",
         kSavedDay + std::vector<std::string>{"click VediDati", "type Dati.R_pezzo 101", "click close"}, ".*...*"},
        {"a parameter typed back as it was is no change",
         kSavedDay + std::vector<std::string>{"click VediDati", "type Dati.R_pezzo 101", "type Dati.R_pezzo 100",
                                              "click close"},
         ".*....."},
        {"an order typed is no play until a day reads it",
         kSavedDay + std::vector<std::string>{"type MenuGEN.ordine_N1 5", "click calcolo"}, ".*..*"},
        {"a refused line changes nothing",
         kSavedDay + std::vector<std::string>{"type MenuGEN.giorno 7", "click conferma", "click close"}, ".*...."},
        {"a key that sets nothing going changes nothing",
         kSavedDay + std::vector<std::string>{"key calcolo x", "key calcolo A", "key calcolo S"}, ".*...."},
        {"a day step past the last day changes nothing",
         {"key conferma P", "click conferma", "key calcolo A", "save", "click calcolo", "click calcolo"},
         "..*..."},
        {"an error that ends a day midway leaves the day begun",
         kSavedDay + std::vector<std::string>{"type MenuGEN.ordine_M x", "click calcolo"}, ".*..*"},
        {"the student's name counts, the same name again does not",
         kSavedDay + std::vector<std::string>{"student Anna", "save", "student Anna", "student Bruno"}, ".*.*..*"},
        {"with no day played there is nothing to lose",
         {"student Anna", "click conferma", "key conferma P", "click VediDati", "type Dati.anno 300", "click close"},
         "......"},
        {"Nuova leaves nothing to lose", {"click conferma", "click calcolo", "click Nuova"}, ".*."},
        {"an opened game is saved", {"click conferma", "click calcolo", "reopen", "click calcolo"}, ".*.*"},
        {"a game kept unsaved comes back unsaved", {"click conferma", "click calcolo", "restore", "save"}, ".**."},
        {"a suggestion that writes orders is play",
         {"key conferma P", "click conferma", "click calcolo", "save", "key calcolo S"},
         "..*.*"},
    };
    for (const UnsavedCase& c : cases) {
        SCOPED_TRACE(c.name);
        Played p;
        std::string got;
        for (const std::string& s : c.steps) {
            p.step(s);
            got += p.doc().unsaved() ? '*' : '.';
        }
        EXPECT_EQ(got, c.unsaved);
        // Each change of the state is announced once.
        int flips = 0;
        char before = '.';
        for (char now : got) flips += std::exchange(before, now) != now;
        EXPECT_EQ(p.unsavedSaid, flips);
    }
}

// A run is announced when it starts and when it ends, and opening anything waits for it.
TEST(Document, RunningRefusesToOpen) {
    Played p;
    for (const char* s : {"key conferma P", "type Dati.durata 5", "click conferma"}) p.step(s);
    std::vector<std::string> during;
    Subscription turns = p.doc().game().onTurn([&](TurnStep step) {
        if (step != TurnStep::dayStep) return;
        during.push_back(std::to_string(p.doc().running()) + " " + p.doc().refusalToOpen().value_or("") + " " +
                         p.doc().refusalToOpenScenario().value_or(""));
    });
    p.step("key calcolo A");
    ASSERT_EQ(during.size(), 5u);
    EXPECT_EQ(during.front(), "1 " + std::string(refusalText(Refusal::openWhileBusy)) + " " +
                                  std::string(refusalText(Refusal::scenarioWhileBusy)));
    EXPECT_FALSE(p.doc().running());
    EXPECT_EQ(p.runningSaid, 2);
    EXPECT_EQ(p.doc().refusalToOpen(), std::nullopt);
    p.step("click VediDati");
    EXPECT_EQ(p.doc().refusalToOpen(), std::string(refusalText(Refusal::openFromParameters)));
    EXPECT_EQ(p.doc().refusalToOpenScenario(), std::string(refusalText(Refusal::scenarioFromParameters)));
}

// The file a game belongs to, in its title: named once saved or opened, none after "Nuova"
// or a scenario, and a star while play is not saved.
TEST(Document, TitleNamesTheFile) {
    Played p;
    GameDocument& d = p.doc();
    EXPECT_EQ(d.title("Fornaval"), "Fornaval");
    for (const char* s : {"click conferma", "click calcolo"}) p.step(s);
    EXPECT_EQ(d.title("Fornaval"), "Fornaval*");
    d.markSaved("/home/anna/giochi/prova.fvl");
    EXPECT_EQ(d.title("Fornaval"), "prova.fvl - Fornaval");
    p.step("click calcolo");
    EXPECT_EQ(d.title("Fornaval"), "prova.fvl* - Fornaval");
    // The old file's name goes as soon as "Nuova" starts, while the parameter window is up.
    p.step("click Nuova");
    EXPECT_EQ(d.path(), "");
    EXPECT_EQ(d.title("Fornaval"), "Fornaval");
}

// A scenario is followed for as long as the parameter window holds its parameters; the
// student stays the same through scenarios and new games, and an opened game brings its
// own, with its scenario's parameters from its first day.
TEST(Document, HeaderFollowsTheScenario) {
    Played p;
    GameDocument& d = p.doc();
    p.step("click close");
    d.setStudent("Anna Rossi");
    // A name that would not read as written (U+202E turns "issoR" round) is refused.
    EXPECT_NE(errorOf([&] { d.setStudent("Mario \u202EissoR"); }).find("U+202E"), std::string::npos);
    EXPECT_EQ(d.header().student, "Anna Rossi");
    const Scenario s = d.readScenario(
        "# Fornaval scenario\n# formato: 1\n# titolo: Alta\n# descrizione: Di pi\u00F9\nseed 9\ntype Dati.venditemax "
        "8\n",
        "alta.fvs");
    d.startScenario(s);
    EXPECT_EQ(p.session.fields().text(ParamField::venditemax), "8");
    EXPECT_EQ(p.session.game().seed(), 9u);
    EXPECT_EQ(d.header().scenarioTitle, "Alta");
    EXPECT_EQ(d.header().student, "Anna Rossi");
    for (const char* l : {"click conferma", "click calcolo", "save", "click Nuova", "click conferma"}) p.step(l);
    EXPECT_EQ(d.header().scenarioCode, s.code()) << "the parameters still hold it";
    const std::string saved = d.savedText();
    EXPECT_NE(saved.find("\n# scenario: Alta\n# codice: " + s.code() + "\n# studente: Anna Rossi\n"),
              std::string::npos);
    for (const char* l : {"click VediDati", "type Dati.venditemax 9", "click close"}) p.step(l);
    EXPECT_FALSE(d.header().hasScenario());
    EXPECT_EQ(d.header().student, "Anna Rossi");

    Played other;
    other.doc().takeOver(other.doc().replayApart(saved, "a.fvl"), "a.fvl");
    EXPECT_EQ(other.doc().header().scenarioTitle, "Alta");
    EXPECT_EQ(other.doc().header().student, "Anna Rossi");
    EXPECT_NE(other.doc().header().savedAt, "");
    EXPECT_FALSE(other.session.parametersShown());
    for (const char* l : {"click Nuova", "click conferma"}) other.step(l);
    EXPECT_EQ(other.doc().header().scenarioTitle, "Alta") << "the first day's parameters stand for the scenario";
}

// A front end whose boxes hold a few characters: a longer text is refused to the typist,
// and a file holding one does not open, naming the field; the game stays as it was.
TEST(Document, TextsLongerThanTheBoxes) {
    FastFields fields;
    NoWindow services;
    GameDocument d(fields, services, nullptr, GameDocument::Options{.recorded = true, .textLimit = 10});
    d.activate();
    EXPECT_EQ(d.run(parseLine("type Dati.anno 1234567890")), std::nullopt);
    // Counted as the boxes count: "\u00E8" is one, a character beyond 16 bits two.
    EXPECT_EQ(d.run(parseLine("type Dati.anno 12345\u00E8\u00E8\u00E8\u00E8\u00E8")), std::nullopt);
    EXPECT_EQ(d.run(parseLine("type Dati.anno 123456789\xF0\x9F\x98\x80")),
              "Dati.anno " + std::string(refusalText(Refusal::tooLong)) + " (10 characters)");
    EXPECT_EQ(fields.text(ParamField::anno), "12345\u00E8\u00E8\u00E8\u00E8\u00E8");
    const std::string head = "# Fornaval partita\n# formato: 1\nseed 1\n";
    const auto refused = [&](const std::string& text) {
        try {
            d.replayApart(text, "lungo.fvl");
        } catch (const Error& e) {
            return e.message();
        }
        return std::string();
    };
    EXPECT_EQ(
        refused(head + "type Dati.R_pezzo 12345678901\n"),
        "lungo.fvl: il testo di Dati.R_pezzo ha 11 caratteri, e le caselle delle finestre ne tengono al massimo 10 "
        "(fornaval-sim lo legge per intero)");
    EXPECT_EQ(refused(head + "type Dati.R_pezzo 12345678901\ntype Dati.R_pezzo 1\n"), "")
        << "only what the boxes would show";
    try {
        d.readScenario("# Fornaval scenario\n# formato: 1\ntype Dati.anno 99999999999\n", "s.fvs");
        ADD_FAILURE() << "a scenario with a longer text was read";
    } catch (const Error& e) {
        EXPECT_NE(e.message().find("s.fvs: il testo di Dati.anno ha 11 caratteri"), std::string::npos) << e.message();
    }
}

// Saved with the parameter window up in view mode, a game opens with it up again, and a
// parameter changed there is play.
TEST(Document, OpenedWithTheParameterWindowUp) {
    Played first;
    for (const char* l : {"click conferma", "click calcolo", "click VediDati"}) first.step(l);
    const std::string saved = first.doc().savedText();
    Played p;
    p.step("click close");
    p.doc().takeOver(p.doc().replayApart(saved, "v.fvl"), "v.fvl");
    EXPECT_TRUE(p.session.parametersShown());
    EXPECT_FALSE(p.session.fields().visible(Flag::conferma));
    EXPECT_FALSE(p.doc().unsaved());
    for (const char* l : {"type Dati.R_pezzo 90", "click close"}) p.step(l);
    EXPECT_TRUE(p.doc().unsaved());
}
