#pragma once

#include <QPointer>
#include <QString>

#include "core/services.hpp"
#include "ui/board/run_pace.hpp"

class QEventLoop;

namespace fornaval::ui {

class TMenuGEN;
class TDati;

// The services over Qt: real message boxes, the modal showing of the parameter window
// with a nested event loop, and Qt's own processing of pending events.
class QtServices final : public Services {
public:
    QtServices(TMenuGEN& board, TDati& parameters, QString title);

    // Once the program is ending (the board has closed, or the application is quitting)
    // no box is shown and the parameter window is not shown again: nothing may keep a
    // program whose main window is gone alive, waiting for a click on a box.
    void showMessage(std::string_view text) override;
    void showError(std::string_view text) override;
    void showParameters() override;
    void closeParameters() override;
    bool parametersShown() const override;
    // False once the program is ending, before or after letting the pending events run.
    // Then waits as long as the pace of the automatic run asks, events still running.
    bool processEvents() override;

    bool ending() const;

    // The caption of every box.
    const QString& title() const { return title_; }

    // The pace of the automatic run, the only caller of processEvents.
    RunPace& pace() { return pace_; }

private:
    TMenuGEN& board_;
    TDati& dati_;
    QString title_;
    QEventLoop* modalLoop_ = nullptr;
    bool quitting_ = false;
    RunPace pace_;
};

}  // namespace fornaval::ui
