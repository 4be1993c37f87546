#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QLineEdit;
class QProgressBar;
class QPushButton;
class KadDatabaseOwner;

// "Database Conversion": the import of the predecessor's Paradox database
// (groups and persons, optionally the Astrand, WHO and YMCA tests) into the
// working database. The copying itself is the data manager's
// ImportLegacyDatabase; this window takes the directory and the choices and
// shows the progress.
//
// Use: TDBConvertForm::ImportOldParadoxDatabase(parent, databaseOwner,
// afterReload), the whole import command.
class TDBConvertForm : public QDialog {
    Q_OBJECT

public:
    explicit TDBConvertForm(QWidget *parent = nullptr);

    // The import command: checks that the Paradox reader can be used, shows
    // the window, imports into the working database, reloads its model and
    // then calls afterReload (the caller rebuilds its views with the
    // selection it keeps by key). The database owner's reloads (may be null:
    // the process-wide manager is reloaded directly) are paused while the
    // window is open. Returns true when an import ran and the
    // model was reloaded.
    static bool ImportOldParadoxDatabase(QWidget *owner, KadDatabaseOwner *databaseOwner,
                                         const std::function<void()> &afterReload = {});

    // The table prefix the import uses: the directory of DirEdit's text with
    // its trailing separator.
    std::string TablePrefix() const;

    // The code page the text of old tables is decoded from when their
    // header names none (older table versions); the user's choice, by
    // default Windows-1252.
    int CodePage() const;
    // Reads the persons table of the chosen directory again: shows whether
    // its header names a code page (then the choice is fixed to it) and the
    // first few person names decoded the way the import will decode them.
    void UpdateEncodingPreview();

    // Progress of the running import.
    void ShowStatus(const std::string &text);
    void ShowProgress(int done, int total);

    // Handlers.
    void DirButtonClick();
    void GroupsCheckBoxClick();
    void OtherCheckBoxClick();
    void ConvertButtonClick();

    QLineEdit *DirEdit;
    QPushButton *DirButton;
    QCheckBox *GroupsCheckBox;
    QCheckBox *OtherCheckBox;
    QPushButton *ConvertButton;
    QComboBox *EncodingComboBox;
    QLabel *EncodingNoteLabel;
    QListWidget *PreviewListWidget;
    QPushButton *CancelButton;
    QLabel *ProgressLabel;
    QProgressBar *ProgressBar;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Widens the location field to show the whole path.
    void FitLocation();
    // Runs the import with this window showing the progress; false when the
    // old groups or persons could not be read (why: the reader's reason when
    // their files are there).
    bool RunImport(std::string &why);

    // The start directory of the file dialog.
    QString CurrentDir;
    QElapsedTimer SincePaint;
};
