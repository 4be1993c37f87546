/*
 * Chooses the heart-rate source for each test window from state held in this file: an optional
 * session-wide replay trace and an optional factory. Open tries the factory first, then the replay
 * trace, then the strap address from the settings. With none of these it returns null.
 */
#include "HeartRateSupply.h"

#include "BluetoothHeartRate.h"
#include "HeartRateTrace.h"
#include "ReplayHeartRateSource.h"
#include "Settings.h"

#include <optional>
#include <vector>

namespace {

std::optional<std::vector<HeartRateTracePoint>> replayTrace;
HeartRateSupply::Factory factory;

} // namespace

namespace HeartRateSupply {

bool UseReplayFile(const QString &path, QString &error)
{
    // Assigning the loaded result replaces any earlier trace, so a failed load also ends replay.
    replayTrace = HeartRateTrace::Load(path, error);
    return replayTrace.has_value();
}

void StopReplay() { replayTrace.reset(); }

QString ReplayOption(const QStringList &arguments, bool &given)
{
    given = false;
    const QString name = QStringLiteral("--hr-replay");
    // Index 0 is the program itself. Both "--hr-replay FILE" and "--hr-replay=FILE" are accepted,
    // and only the first occurrence counts.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == name) {
            given = true;
            return i + 1 < arguments.size() ? arguments[i + 1] : QString();
        }
        if (arguments[i].startsWith(name + QLatin1Char('='))) {
            given = true;
            return arguments[i].mid(name.size() + 1);
        }
    }
    return {};
}

void SetFactory(Factory f) { factory = std::move(f); }

std::unique_ptr<HeartRateSource> Open()
{
    if (factory)
        return factory();
    if (replayTrace)
        return std::make_unique<ReplayHeartRateSource>(*replayTrace);
    const std::string &address = Settings::Instance().GetHeartRateStrapAddress();
    if (!address.empty())
        return std::make_unique<BluetoothHeartRateSource>(QString::fromStdString(address));
    return nullptr;
}

} // namespace HeartRateSupply
