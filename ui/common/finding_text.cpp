#include "ui/common/finding_text.hpp"

#include "ui/common/figure_text.hpp"
#include "ui/common/look.hpp"

namespace fornaval::ui {

// Joins the analysis heading and the cost in euro with a middle dot.
QString findingTitle(const Finding& f) {
    return qstr(findingHeading(f)) + QStringLiteral(" \u00B7 ") + euroText(f.euro) + QStringLiteral(" \u20AC");
}

}  // namespace fornaval::ui
