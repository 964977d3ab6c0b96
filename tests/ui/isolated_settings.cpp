// Every program the UI tests build keeps its settings in a folder of its own that goes
// when it ends: a test never reads what the user or another test left, and never writes
// into the user's settings.

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

namespace {

QTemporaryDir* gFolder = nullptr;

void forget() {
    delete gFolder;
    gFolder = nullptr;
}

void isolateSettings() {
    gFolder = new QTemporaryDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, gFolder->path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, gFolder->path());
    qAddPostRoutine(forget);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(isolateSettings)
