#pragma once

#include <QPointer>
#include <QString>

#include "core/services.hpp"

class QEventLoop;

namespace fornaval::ui {

class TMenuGEN;
class TDati;

// The services over Qt: real message boxes, the modal showing of the parameter window
// with a nested event loop, and Qt's own processing of pending events.
class QtServices final : public Services {
public:
    QtServices(TMenuGEN& board, TDati& parameters, QString title);

    void showMessage(std::string_view text) override;
    void showError(std::string_view text) override;
    void showParameters() override;
    void closeParameters() override;
    bool processEvents() override;

    // The caption of every box.
    const QString& title() const { return title_; }

private:
    TMenuGEN& board_;
    TDati& dati_;
    QString title_;
    QEventLoop* modalLoop_ = nullptr;
};

}  // namespace fornaval::ui
