#pragma once

// A private PulseAudio server for one test or benchmark: its own runtime
// directory and home, a null sink as the only (and so default) sink, and a
// recorder of that sink's monitor, so that what the program plays can be
// checked sample by sample. While it lives, PULSE_SERVER points this process
// at it. Needs the `pulseaudio` and `parec` programs (Debian pulseaudio,
// pulseaudio-utils).

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <vector>

class SoundServer {
public:
    static constexpr int Rate = 48000;

    // Starts the server and waits until it answers; see Started().
    SoundServer();
    // Stops the recorder and the server; restores PULSE_SERVER.
    ~SoundServer();
    SoundServer(const SoundServer &) = delete;
    SoundServer &operator=(const SoundServer &) = delete;

    bool Started() const { return started_; }
    // Why the server did not start.
    const QString &Problem() const { return problem_; }
    // "unix:<socket>".
    QString Address() const;

    // Records the sink's monitor (mono, 16 bit, Rate) from now on; returns
    // once the first samples have arrived, false when recording fails.
    bool StartRecording();
    // Ends the recording and returns its samples.
    std::vector<int16_t> StopRecording();

    // Kills the server at once (SIGKILL), as a crash or a lost device would.
    void Kill();
    // Stops the server without ending it (SIGSTOP), as a hung server; and
    // lets it go on (SIGCONT).
    void Pause();
    void Resume();

private:
    bool Answers() const;

    QTemporaryDir dir_;
    QProcess server_;
    QProcess recorder_;
    QString recordingFile_;
    bool started_ = false;
    QString problem_;
    QByteArray previousServer_;
    bool hadServer_ = false;
};

// The first sample of each click in a recording: where the level reaches
// threshold after at least silenceSamples samples below it.
std::vector<int64_t> ClickOnsets(const std::vector<int16_t> &samples, int threshold, int64_t silenceSamples);
