// Saves screenshots of the running app's root for a person to look at: the sign-in screen and the
// demo workspace in the home shell at desktop, tablet and phone widths, light and dark, and every
// dialog, menu, picker, sheet and drawer of both screens opened in turn. Run it under Xvfb through
// scripts/screenshots.sh (once per renderer); the images go to the folder given as the argument.
#include "qml/app/renderer_choice.h"
#include "view_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

void waitForFrames(int count)
{
    for (int i = 0; i < count; ++i)
        QTest::qWait(60);
}

void save(QQuickWindow *window, const QDir &dir, const QString &name)
{
    waitForFrames(8);
    const QString path = dir.filePath(name + u".png"_s);
    if (!window->grabWindow().save(path))
        qWarning().noquote() << "could not write" << path;
    else
        qInfo().noquote() << path;
}

// Opens every popup of what the window shows now, one at a time, and saves each.
void saveEveryPopup(QQuickWindow *window, const QDir &dir, const QString &prefix)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<QObject *> objects = window->findChildren<QObject *>();
    for (QObject *holder : objects) {
        if (QByteArray(holder->metaObject()->className()).startsWith("LazyPopup"))
            QMetaObject::invokeMethod(holder, "get");
    }
    for (QObject *popup : window->findChildren<QObject *>()) {
        if (!popup->inherits("QQuickPopup") || popup->inherits("QQuickToolTip")
            || popup->objectName().isEmpty()
            || (popup->parent() && popup->parent()->inherits("QQuickComboBox")))
            continue;
        // A confirmation is shown with a question in it, as the app asks it.
        if (popup->metaObject()->indexOfMethod("ask(QString,QString,QVariant)") >= 0)
            QMetaObject::invokeMethod(
                popup, "ask", Q_ARG(QString, u"Delete list"_s),
                Q_ARG(QString, u"Delete \"Weekly Groceries\" and its 2 tasks? This cannot be undone."_s),
                Q_ARG(QVariant, QVariant()));
        else
            QMetaObject::invokeMethod(popup, "open");
        save(window, dir, prefix + popup->objectName());
        // The New List dialog's folder drop-down, open over its dialog.
        if (auto *combo = window->findChild<QObject *>(u"create_list_folder_box"_s);
            combo && popup->objectName() == u"create_list_dialog"_s) {
            auto *list = combo->property("popup").value<QObject *>();
            QMetaObject::invokeMethod(list, "open");
            save(window, dir, prefix + u"create_list_folder_drop_down"_s);
            QMetaObject::invokeMethod(list, "close");
        }
        QMetaObject::invokeMethod(popup, "close");
        waitForFrames(6);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // The renderer the app would pick on this display (QSG_RHI_BACKEND=opengl chooses OpenGL).
    velkin::chooseRenderer();
    QStandardPaths::setTestModeEnabled(true);
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"/tmp/velkin-screenshots"_s);
    if (!QDir().mkpath(dir.path()))
        return 1;

    const QList<QSize> sizes {{1280, 720}, {800, 700}, {400, 800}};
    for (const bool dark : {false, true}) {
        velkin::test::ViewFixture fixture;
        if (dark)
            fixture.controller->toggleDarkMode();
        QQuickWindow *window = fixture.loadMain();
        if (!window)
            return 1;
        const QString mode = dark ? u"dark"_s : u"light"_s;
        for (const QSize &size : sizes) {
            window->resize(size);
            save(window, dir, u"sign_in_%1_%2x%3"_s.arg(mode).arg(size.width()).arg(size.height()));
        }
        window->resize(sizes.first());
        saveEveryPopup(window, dir, u"sign_in_%1_popup_"_s.arg(mode));
        fixture.controller->enterDemoMode();
        for (const QSize &size : sizes) {
            window->resize(size);
            save(window, dir, u"home_%1_%2x%3"_s.arg(mode).arg(size.width()).arg(size.height()));
        }
        window->resize(sizes.first());
        fixture.controller->selectTask(fixture.controller->allTasks().constFirst().id());
        save(window, dir, u"home_%1_selected_1280x720"_s.arg(mode));
        saveEveryPopup(window, dir, u"home_%1_popup_"_s.arg(mode));
        fixture.controller->selectTask(QString());
        const TodoTask task = fixture.controller->allTasks().constFirst();
        QMetaObject::invokeMethod(window->findChild<QObject *>(u"reminder_banner"_s), "show",
                                  Q_ARG(QString, task.id()), Q_ARG(QString, u"Reminder: "_s + task.title()));
        if (QObject *picker = window->findChild<QObject *>(u"theme_picker_sheet"_s))
            QMetaObject::invokeMethod(picker, "open");
        save(window, dir, u"home_%1_picker_banner_1280x720"_s.arg(mode));
    }
    return 0;
}
