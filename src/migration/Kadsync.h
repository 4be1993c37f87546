#pragma once

#include "Kadmerge.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

class CKadBDataManager;

// The synchronisation of the working database with a second database file,
// without the window: what the window's three commands do, and the list of
// recently used target files.
namespace KadSync {

// The progress text of a copy: "Groups g/G, Persons p/P".
QString InfoText(int g, int G, int p, int P);

using PersonProgress = std::function<void(int g, int G, int p, int P)>;

// The rows of each table of one database, to tell what a command added.
struct TableCounts {
    int Groups = 0;
    int Persons = 0;
    int Astrand = 0;
    int WHO = 0;
    int YMCA = 0;
    static TableCounts Of(CKadBDataManager &manager);
    // What a plan adds.
    static TableCounts Of(const KadMergePlan &plan);
    TableCounts operator-(const TableCounts &before) const;
};

// What a finished command did, for the message shown before the window
// closes: a heading, then per database that received records the records
// added per table.
struct SyncSummaryPart {
    QString Database; // its file
    TableCounts Added;
};
QString SummaryText(const QString &heading, const std::vector<SyncSummaryPart> &parts);

// Copies what `from` holds and `to` lacks into `to` (its file and model):
// groups by all their texts, persons inside the matched group, tests of the
// matched person. progress is called before each person of `from`. All of
// it is one transaction on `to`: at the first record that cannot be written
// (its message has been shown) the copy stops and nothing of it stays in the
// file. Neither model is reloaded here; after a failure `to`'s model must be
// (it asks for that: ReloadWanted).
// added (when given) receives what the copy wrote, counted per table.
KadMergeResult Copy(CKadBDataManager &from, CKadBDataManager &to, const PersonProgress &progress = {},
                    TableCounts *added = nullptr);

// What a command added to each file.
struct Added {
    TableCounts ToCurrent;
    TableCounts ToTarget;
};

// What a command does: with import, copies from target into current; with
// exportToo, then from current into target. Each file receiving records is
// written in one transaction, held until both copies are done; when either
// copy fails both are rolled back, so neither file keeps anything of the
// command. A file that receives nothing is read as one snapshot for the
// whole command. Each copy is planned inside those: a model that no longer
// holds what its file holds (another program wrote since it was read) is
// read again first, so nothing is copied twice and nothing is missed. The
// two commits follow each other (current's first); only when the second
// fails does the first file keep its records, and a second run completes
// the other. True when everything was written; added (when given) then
// says what each file received, counted from what was written. A receiving
// model that was in step with its file (CBaseKadDataManager::InStepWithFile)
// when the command began keeps the copied records in the order a reload
// gives, and stays in step; the caller's ReadAgain then reads only the
// models that are not.
bool Run(CKadBDataManager &current, CKadBDataManager &target, bool import, bool exportToo,
         const PersonProgress &progress = {}, Added *added = nullptr);

} // namespace KadSync

// The recently chosen target files: at most five, the oldest first, and the
// index of the chosen one.
class CKadRecentTargets {
public:
    static constexpr int Capacity = 5;

    // The non-empty stored paths in order, and the stored selection.
    static CKadRecentTargets FromSettings();
    // Writes entries 0 to 4 (empty for missing ones) and the selection, and
    // saves the settings file.
    void ToSettings() const;

    // Appends a path and selects it; when the list is full the oldest goes.
    void Add(const std::string &path);

    const std::vector<std::string> &Paths() const { return Entries; }
    int Selection() const { return Selected; }
    void SetSelection(int index) { Selected = index; }

private:
    std::vector<std::string> Entries;
    int Selected = -1;
};
