#pragma once

#include "Kadsync.h"

#include <QDialog>

#include <memory>

class CKadBDataManager;
class CKadDatabase_BDE;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QWidget;

// "Synchronize Databases": merges the working database with a second
// database file, the target. "Import" copies what the target has and the
// working database lacks, "Export" the other way, "Synchronize" both.
// The copying itself is KadSync::Run (all or nothing); this window chooses
// the target, shows its contents and the progress, and reloads both models
// afterwards.
//
// Use: TSyncForm::Execute(parent). Accepted means a command
// ran (also after an error): the working database's model has been reloaded
// by the window, so the caller rebuilds its views. Rejected ("Close") means
// nothing changed.
class TSyncForm : public QDialog {
    Q_OBJECT

public:
    explicit TSyncForm(QWidget *parent = nullptr);
    // Stores the recent targets and the selection in the settings and saves
    // them; frees the target.
    ~TSyncForm() override;

    // Shows the window modally and returns the dialog result. The caller
    // pauses the refresh timer's reloads meanwhile (ScopedReloadPause).
    static int Execute(QWidget *parent);

    // The working database's manager (the process-wide one unless a test
    // sets another).
    void SetCurrentManager(CKadBDataManager *manager) { Current = manager; }

    // Opens path as the target and shows its contents. False (message
    // shown, previous target kept) when its directory does not exist or the
    // file is not a usable database.
    bool OpenTarget(const QString &path);
    CKadBDataManager *TargetManager() const { return Target.get(); }

    // Handlers.
    void DBComboBoxChange(int index);
    void BrowseButtonClick();
    void ImportSpeedButtonClick();
    void ExportSpeedButtonClick();
    void SyncSpeedButtonClick();
    void CloseSpeedButtonClick();

    QComboBox *DBComboBox;
    QPushButton *BrowseButton;
    QTreeWidget *DBTreeView;
    QWidget *AnimationPanel;
    QLabel *InfoLabel;
    QProgressBar *LoadAnimate;
    QPushButton *SyncSpeedButton;
    QPushButton *ExportSpeedButton;
    QPushButton *ImportSpeedButton;
    QPushButton *CloseSpeedButton;

private:
    // The command's copies (KadSync::Run) with the progress panel; false
    // when they failed (then neither file keeps anything of them).
    bool CopyWithProgress(bool import, bool exportToo, KadSync::Added &added);
    // Runs a command; on success shows doneText with what was added to each
    // database, else errorText. Accepts in both cases.
    void RunCommand(const char *errorText, const char *doneText, bool import, bool exportToo);
    // The three commands are enabled while a target is open.
    void UpdateCommands();
    void RebuildTree();
    void FillComboBox();

    CKadBDataManager *Current;
    std::unique_ptr<CKadBDataManager> Target; // owns its database
    CKadRecentTargets Recent;
};
