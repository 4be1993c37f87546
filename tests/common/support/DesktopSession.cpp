/*
 * Brings up a private X desktop for tests. It starts Xvfb and reads the display number Xvfb picks
 * from its standard output. It then starts openbox on that display and polls xprop until the
 * window manager has announced itself on the root window. Start runs once from the constructor and
 * leaves ok_ and reason_ for the caller. Run executes any X client with DISPLAY set to the
 * session's display, Stacking parses the window list xprop prints, and Current and SetCurrent keep
 * one process-wide pointer to the session.
 */
#include "DesktopSession.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

namespace {

// Not owned here; only SetCurrent changes it.
DesktopSession *current = nullptr;

// Generous bounds for starting programs on a loaded machine; they only end
// waits that would otherwise never end.
constexpr int kStartMs = 30000;

} // namespace

DesktopSession::DesktopSession() { ok_ = Start(); }

DesktopSession::~DesktopSession()
{
    // openbox goes first, so it is asked to stop while its display still exists; a process that
    // never started or has already ended is skipped.
    for (QProcess *p : {&windowManager_, &server_}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        // SIGTERM first; if there is no exit within five seconds, SIGKILL and one more bounded
        // wait.
        if (!p->waitForFinished(5000)) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
}

bool DesktopSession::Start()
{
    // All three are checked before anything starts, so a missing one is reported by name; xprop is
    // needed later by WaitForWindowManager and Stacking.
    for (const char *program : {"Xvfb", "openbox", "xprop"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) {
            reason_ = QStringLiteral("%1 is not installed").arg(QString::fromLatin1(program));
            return false;
        }
    }
    // Xvfb picks a free display itself and writes its number to the given
    // descriptor (standard output here).
    server_.setProgram(QStringLiteral("Xvfb"));
    server_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                          QStringLiteral("0"), QStringLiteral("1400x1000x24"), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp")});
    // Separate channels keep standard output to the display number alone and leave standard error
    // for the message below.
    server_.setProcessChannelMode(QProcess::SeparateChannels);
    server_.start();
    if (!server_.waitForStarted(kStartMs)) {
        reason_ = QStringLiteral("Xvfb did not start: ") + server_.errorString();
        return false;
    }
    QByteArray line;
    QElapsedTimer waited;
    waited.start();
    // Reads until a full line arrives, the server exits or kStartMs passes, since the number may
    // come in pieces.
    while (!line.contains('\n') && waited.elapsed() < kStartMs) {
        if (server_.state() == QProcess::NotRunning)
            break;
        server_.waitForReadyRead(500);
        line += server_.readAllStandardOutput();
    }
    bool isNumber = false;
    // trimmed drops the trailing newline, so output 99 plus a newline gives display ":99"; empty
    // or partial output, as after an early exit or the time limit, fails toInt.
    const int number = line.trimmed().toInt(&isNumber);
    if (!isNumber) {
        reason_ = QStringLiteral("Xvfb gave no display: ") + QString::fromLocal8Bit(server_.readAllStandardError());
        return false;
    }
    display_ = QStringLiteral(":%1").arg(number);

    // openbox gets the caller's environment with DISPLAY replaced, so it connects to this server
    // and not to any desktop the tests run under.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    windowManager_.setProcessEnvironment(env);
    windowManager_.setProgram(QStringLiteral("openbox"));
    windowManager_.setArguments({QStringLiteral("--sm-disable")});
    windowManager_.setStandardOutputFile(QProcess::nullDevice());
    windowManager_.setStandardErrorFile(QProcess::nullDevice());
    windowManager_.start();
    if (!windowManager_.waitForStarted(kStartMs)) {
        reason_ = QStringLiteral("openbox did not start: ") + windowManager_.errorString();
        return false;
    }
    if (!WaitForWindowManager()) {
        reason_ = QStringLiteral("openbox did not take over the display ") + display_;
        return false;
    }
    return true;
}

bool DesktopSession::WaitForWindowManager()
{
    // A window manager that supports the stacking list announces itself on
    // the root window.
    QElapsedTimer waited;
    waited.start();
    // Polls every 100 ms and gives up at once if openbox has exited.
    while (waited.elapsed() < kStartMs) {
        if (windowManager_.state() == QProcess::NotRunning)
            return false;
        const QString out = Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        if (out.contains(QStringLiteral("window id")))
            return true;
        QThread::msleep(100);
    }
    return false;
}

// Uses a fresh process per call and runs it to completion; a start failure, timeout, crash or
// non-zero exit all give a null string.
QString DesktopSession::Run(const QString &program, const QStringList &args) const
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(kStartMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

std::vector<unsigned long> DesktopSession::Stacking() const
{
    // "_NET_CLIENT_LIST_STACKING(WINDOW): window id # 0x200003, 0x400007"
    const QString out = Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    std::vector<unsigned long> ids;
    // Every hex token in the output is one window id, kept in the order printed so the
    // bottom-first order survives; the property name part holds none.
    static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (const QRegularExpressionMatch &m : hex.globalMatch(out))
        ids.push_back(m.captured(0).toULong(nullptr, 16));
    return ids;
}

DesktopSession *DesktopSession::Current() { return current; }
void DesktopSession::SetCurrent(DesktopSession *session) { current = session; }
