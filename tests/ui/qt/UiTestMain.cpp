// Runs the window tests with a QApplication, in a HOME and XDG folders of
// their own, so no test sees the user's files or another test's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/hinatamado-ui-XXXXXX"));
    if (!home.isValid()) return 2;
    const QFile::Permissions privateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const char* name : {"config", "runtime", "data", "cache"}) {
        QDir(home.path()).mkdir(QString::fromLatin1(name));
        QFile::setPermissions(home.filePath(QString::fromLatin1(name)), privateFolder);
    }
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.filePath(QStringLiteral("runtime")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toLocal8Bit());

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);

    // A dialog that no test answers would wait for ever; after a few
    // seconds it fails the running test and is dismissed instead.
    QTimer watchdog;
    QPointer<QWidget> waiting;
    int polls = 0;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != waiting) {
            waiting = modal;
            polls = 0;
            return;
        }
        if (!modal || ++polls < 300) return;
        ADD_FAILURE() << "a dialog that nobody answered: " << modal->metaObject()->className() << " \""
                      << modal->windowTitle().toStdString() << "\"";
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        else modal->close();
        polls = 0;
    });
    watchdog.start(10);
    return RUN_ALL_TESTS();
}
