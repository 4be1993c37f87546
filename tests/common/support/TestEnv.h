#pragma once

#include <QString>
#include <QTemporaryDir>
#include <string>

// A temporary program directory, data home and configuration directory for
// one test; restores the platform paths when it goes.
class TestEnv {
public:
    TestEnv();
    ~TestEnv();
    TestEnv(const TestEnv &) = delete;
    TestEnv &operator=(const TestEnv &) = delete;

    QString programDir() const;
    // Copies the calculation data files the build placed beside the test
    // executable into the temporary program directory.
    void installDataFiles() const;
    QString dataHome() const;
    // The configuration directory (not made until something is written).
    QString configDir() const;
    // A path inside the temporary directory.
    QString path(const QString &name) const;
    std::string pathStd(const QString &name) const { return path(name).toStdString(); }

private:
    QTemporaryDir dir_;
};

// Runs the sibling program with the given arguments and waits for it;
// returns its exit code.
int runSibling(const QStringList &args, int timeoutMs = 60000);
