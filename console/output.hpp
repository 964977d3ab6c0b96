#pragma once

#include <string>
#include <string_view>

#include "files/session.hpp"

// What the command-line programs (fornaval-sim and fornaval-lab-mpi) say on the terminal:
// standard output with every write checked, one-line complaints, arguments that do not fit.
namespace fornaval::console {

// Arguments that do not fit: the usage follows the message, exit status 2.
struct UsageError {
    std::string what;
};

// Standard output, collected and written in large pieces (an automatic run can print a
// lot), with every write checked: output is never lost silently.
class Stdout final : public SessionOutput {
public:
    Stdout();
    ~Stdout() override;
    void line(std::string_view text) override;
    void lines(std::string_view text) override { this->text(text); }
    // Written in blocks of many copies: an automatic run past the last day can print its
    // message billions of times.
    void repeated(std::string_view text, std::uint64_t times) override;
    void text(std::string_view text);
    // Writes what is pending; false, with the reason kept, if standard output failed.
    bool flush();
    const std::string& failure() const { return failure_; }

private:
    std::string buffer_;
    std::string failure_;
};

// One line on standard error, prefixed with the program's name.
void complain(std::string_view message);

// A decimal with the comma and the given number of places, for tables.
std::string decimal(double x, int places);

}  // namespace fornaval::console
