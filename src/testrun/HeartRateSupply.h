#pragma once

#include "HeartRateSource.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Where a test window gets its live heart rates: a trace replayed for the
// whole session (given on the command line), else the strap chosen in the
// settings, else none, and the entries are typed as always.
namespace HeartRateSupply {

// Reads the trace every test window of this session replays; on failure
// (error says why) nothing is replayed.
bool UseReplayFile(const QString &path, QString &error);
void StopReplay();

// The "--hr-replay FILE" option in the program's arguments: empty when it is
// not given (given false); given with an empty name when the file name is
// missing.
QString ReplayOption(const QStringList &arguments, bool &given);

// Tests supply their own sources; an empty factory restores the above.
using Factory = std::function<std::unique_ptr<HeartRateSource>()>;
void SetFactory(Factory factory);

// A new, not yet started source for one test window; null without any.
std::unique_ptr<HeartRateSource> Open();

} // namespace HeartRateSupply
