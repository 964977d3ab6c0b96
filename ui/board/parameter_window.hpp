#pragma once

#include <array>
#include <optional>

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include "core/fields.hpp"

class QComboBox;
class QFrame;
class QLineEdit;

namespace fornaval::ui {

class KeyButton;

// The parameter window Dati: the parameters of a simulation, "conferma dati" and the
// planning marker. A tool window owned by the board, shown only modally.
class TDati final : public QWidget {
    Q_OBJECT

public:
    explicit TDati(QWidget* owner);

    // The edit box of a parameter; for TipoVendite, the drop-down list's own edit box.
    QLineEdit* field(ParamField f) const { return fields_[idx(f)]; }
    QComboBox* TipoVendite() const { return tipoVendite_; }
    KeyButton* conferma() const { return conferma_; }
    QFrame* Suggerimento_IMG() const { return marker_; }

    // Before each showing: the first time centred on the screen, afterwards where it was
    // last; the focus on the control that had it at the last closing if that control
    // can take it, otherwise on durata.
    void prepareShowing();

signals:
    // The close box, or the window system's command for closing it: the window stays up
    // until the program closes it (the handler of the close box does).
    void closeRequested();
    // Shown by the program (not restored by the window system).
    void opened();
    // Hidden by the program.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::array<QLineEdit*, kParamCount> fields_{};
    QComboBox* tipoVendite_ = nullptr;
    KeyButton* conferma_ = nullptr;
    QFrame* marker_ = nullptr;
    QPointer<QWidget> lastFocus_;
    std::optional<QPoint> lastPosition_;
};

}  // namespace fornaval::ui
