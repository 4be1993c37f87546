/*
 * Runs a private pulseaudio server inside a temporary directory and records what reaches its null
 * sink. The constructor saves the caller's PULSE_SERVER, makes the directory tree and starts the
 * server with only a null sink and a unix socket module. It waits until pactl gets an answer, and
 * only then points PULSE_SERVER at the socket and sets started_. StartRecording and StopRecording
 * run parec on the sink's monitor into a raw file and read it back as 16-bit samples. Kill, Pause
 * and Resume send signals to the server, and ClickOnsets finds where loud bursts begin in such
 * samples.
 */
#include "SoundServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <sys/types.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

const QString sinkName = QStringLiteral("kad_test_sink");

// Waits up to ms for done, keeping this thread's events going.
template <class Done>
bool waitUntil(Done done, int ms)
{
    // Checks done before the time, so a condition already true returns at once; events are
    // processed between sleeps so queued work on this thread still runs.
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}

// Each child process (server, pactl, parec) gets a home, runtime and state directory inside dir,
// and none of the caller's PULSE_SERVER, DISPLAY or session bus address.
QProcessEnvironment serverEnvironment(const QString &dir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir + QStringLiteral("/run"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("/home/.config"));
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), dir + QStringLiteral("/run/pulse"));
    env.insert(QStringLiteral("PULSE_STATE_PATH"), dir + QStringLiteral("/state"));
    env.remove(QStringLiteral("PULSE_SERVER"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    return env;
}

} // namespace

SoundServer::SoundServer()
{
    // Saved before any early return, because the destructor restores from these even when the
    // server never started.
    hadServer_ = qEnvironmentVariableIsSet("PULSE_SERVER");
    previousServer_ = qgetenv("PULSE_SERVER");
    if (!dir_.isValid()) {
        problem_ = QStringLiteral("no temporary directory");
        return;
    }
    const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (pulseaudio.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty()) {
        problem_ = QStringLiteral("the pulseaudio and parec programs are not installed (Debian pulseaudio, "
                                  "pulseaudio-utils)");
        return;
    }
    const QString d = dir_.path();
    for (const char *sub : {"home", "run", "run/pulse", "state"})
        QDir().mkpath(d + QLatin1Char('/') + QLatin1String(sub));
    // The runtime directory is made owner-only, as the XDG base directory rules require of
    // XDG_RUNTIME_DIR.
    QFile::setPermissions(d + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    server_.setProcessEnvironment(serverEnvironment(d));
    server_.setProcessChannelMode(QProcess::MergedChannels);
    server_.setStandardOutputFile(d + QStringLiteral("/server.log"));
    // -n: none of the configured modules, only these two. --system=no lets
    // it run as root (as in a container) with a private instance.
    server_.start(pulseaudio,
                  {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"), QStringLiteral("-n"),
                   QStringLiteral("--system=no"), QStringLiteral("--use-pid-file=no"), QStringLiteral("--realtime=no"),
                   QStringLiteral("--high-priority=no"), QStringLiteral("--log-target=stderr"),
                   QStringLiteral("-L"),
                   QStringLiteral("module-null-sink sink_name=%1 rate=%2 channels=1").arg(sinkName).arg(Rate),
                   QStringLiteral("-L"),
                   QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=%1/run/native").arg(d)});
    if (!server_.waitForStarted(10000)) {
        problem_ = QStringLiteral("pulseaudio did not start: ") + server_.errorString();
        return;
    }
    // Ends when the server exits or pactl info succeeds; the second check tells the two apart, and
    // on failure the merged server log becomes the problem text.
    if (!waitUntil([&] { return server_.state() != QProcess::Running || Answers(); }, 15000)
        || server_.state() != QProcess::Running) {
        QFile log(d + QStringLiteral("/server.log"));
        log.open(QIODevice::ReadOnly);
        problem_ = QStringLiteral("pulseaudio did not answer: ") + QString::fromLocal8Bit(log.readAll()).trimmed();
        Kill();
        return;
    }
    // Set only once the server answers, so a failed start leaves the caller's setting in place.
    qputenv("PULSE_SERVER", Address().toLocal8Bit());
    started_ = true;
}

SoundServer::~SoundServer()
{
    StopRecording();
    Kill();
    if (hadServer_)
        qputenv("PULSE_SERVER", previousServer_);
    else
        qunsetenv("PULSE_SERVER");
}

QString SoundServer::Address() const { return QStringLiteral("unix:") + dir_.path() + QStringLiteral("/run/native"); }

bool SoundServer::Answers() const
{
    // No pactl run until the socket file exists.
    if (!QFileInfo::exists(dir_.path() + QStringLiteral("/run/native")))
        return false;
    QProcess info;
    info.setProcessEnvironment(serverEnvironment(dir_.path()));
    info.start(QStringLiteral("pactl"), {QStringLiteral("--server=") + Address(), QStringLiteral("info")});
    return info.waitForFinished(5000) && info.exitStatus() == QProcess::NormalExit && info.exitCode() == 0;
}

bool SoundServer::StartRecording()
{
    // A second call while recording returns false and leaves the running recorder alone.
    if (!started_ || recorder_.state() != QProcess::NotRunning)
        return false;
    recordingFile_ = dir_.path() + QStringLiteral("/monitor.raw");
    // Removed first, so a size above zero can only come from this recorder.
    QFile::remove(recordingFile_);
    recorder_.setProcessEnvironment(serverEnvironment(dir_.path()));
    recorder_.setStandardOutputFile(recordingFile_);
    recorder_.start(QStringLiteral("parec"),
                    {QStringLiteral("--server=") + Address(), QStringLiteral("--device=%1.monitor").arg(sinkName),
                     QStringLiteral("--raw"), QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(Rate),
                     QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=10")});
    if (!recorder_.waitForStarted(10000))
        return false;
    // The null sink wakes up for a recorder only after its idle period;
    // from the first samples on it runs at the recorder's short latency.
    return waitUntil([&] { return recorder_.state() != QProcess::Running || QFileInfo(recordingFile_).size() > 0; },
                     15000)
           && recorder_.state() == QProcess::Running;
}

std::vector<int16_t> SoundServer::StopRecording()
{
    if (recorder_.state() == QProcess::NotRunning)
        return {};
    recorder_.terminate();
    if (!recorder_.waitForFinished(5000)) {
        recorder_.kill();
        recorder_.waitForFinished(5000);
    }
    QFile f(recordingFile_);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    // Whole samples only: 9601 bytes give 4800 samples, with the odd byte dropped. The bytes are
    // copied as they are, so each value is read in host byte order.
    std::vector<int16_t> samples(static_cast<size_t>(bytes.size()) / sizeof(int16_t));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(int16_t));
    return samples;
}

void SoundServer::Kill()
{
    // Does nothing when the server has already ended or never ran.
    if (server_.state() == QProcess::NotRunning)
        return;
    server_.kill();
    server_.waitForFinished(10000);
}

void SoundServer::Pause()
{
    if (server_.state() == QProcess::Running)
        ::kill(static_cast<pid_t>(server_.processId()), SIGSTOP);
}

void SoundServer::Resume()
{
    if (server_.state() == QProcess::Running)
        ::kill(static_cast<pid_t>(server_.processId()), SIGCONT);
}

std::vector<int64_t> ClickOnsets(const std::vector<int16_t> &samples, int threshold, int64_t silenceSamples)
{
    std::vector<int64_t> onsets;
    // Starting lastLoud this far back lets a loud first sample count as an onset: with
    // silenceSamples 3, 0 - (-4) = 4 > 3.
    int64_t lastLoud = -silenceSamples - 1;
    for (int64_t i = 0; i < static_cast<int64_t>(samples.size()); ++i) {
        if (std::abs(static_cast<int>(samples[static_cast<size_t>(i)])) < threshold)
            continue;
        // i - lastLoud - 1 quiet samples lie between. With threshold 1000 and silenceSamples 3,
        // {0, 2000, 1500, 0, 0, 0, 0, 1200} gives onsets 1 and 7, since 2 is only one after 1 and
        // 7 follows four quiet samples.
        if (i - lastLoud > silenceSamples)
            onsets.push_back(i);
        lastLoud = i;
    }
    return onsets;
}
