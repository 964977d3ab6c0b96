#include "ui/program.hpp"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>

#include "ui/board_window.hpp"
#include "ui/look.hpp"
#include "ui/parameter_window.hpp"
#include "ui/qt_services.hpp"
#include "ui/widget_fields.hpp"
#include "ui/widgets.hpp"

// The resources live in this static library; nothing would pull their initialiser in.
static void initResources() { Q_INIT_RESOURCE(resources); }

namespace fornaval::ui {

QString applicationTitle(const QString& executable) {
    QString name = QFileInfo(executable).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) name.truncate(dot);
    if (name.isEmpty()) return name;
    const qsizetype first = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(first) + name.mid(first).toLower();
}

Program::Program(const QString& title) {
    initResources();
    loadFonts();
    board_ = std::make_unique<TMenuGEN>();
    dati_ = new TDati(board_.get());
    fields_ = std::make_unique<WidgetFields>(*board_, *dati_);
    services_ = std::make_unique<QtServices>(
        *board_, *dati_, title.isNull() ? applicationTitle(QCoreApplication::applicationFilePath()) : title);
    game_ = std::make_unique<GameContext>(*fields_, *services_);
    handlers_ = std::make_unique<Handlers>(*game_);

    // The handlers show whatever fails inside them; nothing reaches Qt's event loop.
    Handlers& h = *handlers_;
    const auto onClick = [&h](QPushButton* button, void (Handlers::*handler)()) {
        QObject::connect(button, &QPushButton::clicked, button, [&h, handler] { (h.*handler)(); });
    };
    onClick(board_->calcolo(), &Handlers::calcoloClick);
    onClick(board_->Nuova(), &Handlers::NuovaClick);
    onClick(board_->VediDati(), &Handlers::VediDatiClick);
    onClick(board_->suggerimento(), &Handlers::suggerimentoClick);
    onClick(board_->Automatico(), &Handlers::AutomaticoClick);
    onClick(dati_->conferma(), &Handlers::confermaClick);
    board_->calcolo()->typed = [&h](char32_t c) { h.calcoloKeyPress(c); };
    dati_->conferma()->typed = [&h](char32_t c) { h.confermaKeyPress(c); };
    board_->firstActivation = [&h] { h.FormActivate(); };
}

Program::~Program() {
    // The windows go first, while the services and handlers their events reach still exist;
    // nothing they do while closing may call back into the program.
    dati_->disconnect();
    board_->firstActivation = nullptr;
    board_.reset();
}

Fields& Program::fields() { return *fields_; }

void Program::show() { board_->showCentred(); }

}  // namespace fornaval::ui
