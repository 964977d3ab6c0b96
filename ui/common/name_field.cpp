/*
 * Fits a name field with a validator that rejects any text in which hiddenCharacter finds a
 * character, and keeps that character for the notice label. A rejection shows the notice; the next
 * change of text hides it.
 */
#include "ui/common/name_field.hpp"

#include <optional>

#include <QLabel>
#include <QLineEdit>
#include <QValidator>

#include "files/gamefile.hpp"

namespace fornaval::ui {

namespace {

class NameValidator final : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override {
        // This is reset on every check, so it names only the character of the latest refused text.
        refused = hiddenCharacter(input.toStdString());
        return refused ? Invalid : Acceptable;
    }

    // The character of the last text refused, for the notice.
    mutable std::optional<char32_t> refused;
};

}  // namespace

void refuseHiddenCharacters(QLineEdit& field, QLabel& notice) {
    // The field owns the validator as its parent, and the connections end with the notice, their
    // context object.
    auto* validator = new NameValidator(&field);
    field.setValidator(validator);
    notice.setTextFormat(Qt::PlainText);
    notice.setWordWrap(true);
    notice.hide();
    QObject::connect(&field, &QLineEdit::inputRejected, &notice, [validator, &notice] {
        if (!validator->refused) return;  // too long: the field's own limit
        notice.setText(QString::fromStdString(hiddenCharacterNotice(*validator->refused)));
        notice.show();
    });
    QObject::connect(&field, &QLineEdit::textChanged, &notice, [&notice] { notice.hide(); });
}

}  // namespace fornaval::ui
