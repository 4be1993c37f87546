#pragma once

// Fitness classification of a relative VO2max (ml/kg/min) by sex
// and age band, with the class names and colours every window uses.
//
// The module "Classification" of the layout also holds the three test
// calculators; including this header gives all of them.

#include "Astrandcalc.h"
#include "KadClassTables.h"
#include "KadReferenceTables.h"
#include "Tablelayout.h"
#include "Whocalc.h"
#include "Ymcacalc.h"

#include <array>
#include <cstdint>
#include <string>

// A class colour as red, green and blue components (the calc layer does not
// link Qt Gui; windows build a QColor(r, g, b) or QColor::fromRgb(rgb())).
struct ClassColour {
    std::uint8_t r;
    std::uint8_t g;
    std::uint8_t b;
    // 0xRRGGBB
    constexpr std::uint32_t rgb() const { return std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b; }
    friend constexpr bool operator==(const ClassColour &, const ClassColour &) = default;
};

class TTestClassification {
public:
    static constexpr int kClassCount = 8;
    static constexpr int kCantClassify = 0;

    // Classifies by the thresholds of tables, which must outlive the
    // classifier (the program's tables, loaded at start-up).
    explicit TTestClassification(const KadClassTables &tables) : tables_(&tables) {}
    explicit TTestClassification(KadClassTables &&) = delete; // a temporary would be gone at once

    void SetPersonData(int age, const std::string &sex);
    // The class index 0..7 of a VO2max in ml/kg/min.
    int Classify(double vo2MaxMlKgMin);

    // Names and colours by class index; an index outside 0..7 gives those of
    // class 0.
    static const std::string &ClassName(int index);
    static ClassColour ClassColourOf(int index);
    static const std::array<std::string, kClassCount> &ClassNames();
    static const std::array<ClassColour, kClassCount> &ClassColours();

    // The age band (0..15) of an age, -1 outside 12..79.
    static int AgeBand(int age);

private:
    const KadClassTables *tables_;
    int age_ = 0;
    std::string sex_;
    const KadClassTables::ThresholdRow *row_ = nullptr; // chosen by the last classification
};
