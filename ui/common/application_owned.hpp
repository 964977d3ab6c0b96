#pragma once

#include <QCoreApplication>
#include <QObject>

namespace fornaval::ui {

// The one object of its kind that the application keeps for as long as it runs, made the
// first time it is asked for: what the whole program shares (a style, what it has learnt of
// its display) goes with the application, and no variable of the program's holds it.
template <class T>
T& applicationOwned() {
    QObject* app = QCoreApplication::instance();
    for (QObject* child : app->children())
        if (auto* found = dynamic_cast<T*>(child)) return *found;
    auto* made = new T;
    made->setParent(app);
    return *made;
}

}  // namespace fornaval::ui
