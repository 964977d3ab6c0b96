#pragma once

#include <QString>
#include <QWidget>

#include "core/fields.hpp"

class QTextBrowser;

// The help of the Aiuto menu: the guide, the explanation of the suggestion with the
// current parameters filled in, and the program's information.
namespace fornaval::ui {

// The guide, as rich text of the program's own (it quotes nothing the user typed).
QString guideHtml();

// The scenario the game follows, as the guide opens with it: its title, code and
// description, escaped; empty when the game follows none.
QString scenarioHtml(const std::string& title, const std::string& code, const std::string& description);

// How the average orders and the reorder points come out of the parameters as they stand:
// the parameter window's texts, and the board's average orders and trip times, which the
// suggestion uses. Every text taken from a field is escaped, never read as markup; a text
// that does not convert is named with its message instead of a figure.
QString suggestionHtml(const Fields& fields, char decimalMark);

// "Informazioni su Fornaval": the version, the licence and what the program is.
QString aboutText();

// A window of rich text owned by the board, not modal, reused from one opening to the next.
class HelpWindow final : public QWidget {
public:
    HelpWindow(QWidget* owner, const QString& title, const QSize& size);

    void setHtml(const QString& html);
    // Shown, or brought to the front if it is already.
    void present();
    QTextBrowser* browser() const { return browser_; }

private:
    QTextBrowser* browser_;
};

}  // namespace fornaval::ui
