#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

// One notification of a strap's heart-rate measurement, decoded. The first
// byte holds the flags: bit 0 a 16-bit value (else 8 bits), bit 1 contact
// detected, bit 2 contact supported, bit 3 energy expended present (16 bits,
// kilojoules), bit 4 RR intervals present (16 bits each, 1/1024 s, filling
// the rest of the notification). All values are little-endian.
struct HeartRateMeasurement {
    int Bpm = 0;
    bool ContactSupported = false;
    // Meaningful only when ContactSupported.
    bool ContactDetected = false;
    std::optional<int> EnergyExpendedKj;
    // RR intervals as sent, in 1/1024 s.
    std::vector<int> RrRaw;

    // RR intervals in whole milliseconds.
    std::vector<int> RrMs() const;
    // A strap that reports contact and has none: its value is not a pulse.
    bool NoSkinContact() const { return ContactSupported && !ContactDetected; }

    // The decoded notification; nothing when it is too short for what its
    // flags announce or leaves half an RR interval over.
    static std::optional<HeartRateMeasurement> Decode(const QByteArray &bytes);
};
