/*
 * Decodes the byte layout of a heart-rate measurement notification and converts its RR intervals
 * from 1/1024 s to milliseconds.
 */
#include "HeartRateMeasurement.h"

namespace {

int u16(const QByteArray &b, qsizetype at)
{
    // Little-endian, low byte first; callers make sure two bytes remain from at.
    return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}

} // namespace

std::vector<int> HeartRateMeasurement::RrMs() const
{
    std::vector<int> out;
    out.reserve(RrRaw.size());
    // Rounds to the nearest millisecond: raw 800 gives (800000 + 512) / 1024 = 781, for an exact
    // 781.25 ms.
    for (int raw : RrRaw)
        out.push_back((raw * 1000 + 512) / 1024);
    return out;
}

std::optional<HeartRateMeasurement> HeartRateMeasurement::Decode(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    const auto flags = static_cast<unsigned char>(bytes[0]);
    const bool wide = flags & 0x01;
    const bool energy = flags & 0x08;
    const bool rr = flags & 0x10;
    qsizetype at = 1;
    // This length check covers only the value and the energy field; the RR part is checked by its
    // own parity below.
    const qsizetype need = at + (wide ? 2 : 1) + (energy ? 2 : 0);
    if (bytes.size() < need)
        return std::nullopt;

    HeartRateMeasurement m;
    m.ContactDetected = flags & 0x02;
    m.ContactSupported = flags & 0x04;
    if (wide) {
        m.Bpm = u16(bytes, at);
        at += 2;
    } else {
        m.Bpm = static_cast<unsigned char>(bytes[at]);
        at += 1;
    }
    if (energy) {
        m.EnergyExpendedKj = u16(bytes, at);
        at += 2;
    }
    if (rr) {
        // Example: flags 0x10 with an 8-bit value in 6 bytes leave 4 bytes, which make two
        // intervals; 5 bytes leave 3 and are refused.
        if ((bytes.size() - at) % 2 != 0)
            return std::nullopt;
        for (; at < bytes.size(); at += 2)
            m.RrRaw.push_back(u16(bytes, at));
    }
    return m;
}
