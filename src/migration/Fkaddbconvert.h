#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

// "Database Conversion": the import of the predecessor's Paradox database
// (groups and persons, optionally the Astrand, WHO and YMCA tests) into the
// working database. The copying itself is the data manager's
// ImportLegacyDatabase; this window takes the directory and the choices and
// shows the progress.
//
// Use: TDBConvertForm::ImportOldParadoxDatabase(owner, refreshTimer,
// afterReload), the whole import command.
class TDBConvertForm : public QDialog {
    Q_OBJECT

public:
    explicit TDBConvertForm(QWidget *parent = nullptr);

    // The import command: checks that the Paradox reader can be used, shows
    // the window, imports into the working database, reloads its model and
    // then calls afterReload (the caller rebuilds its views with the
    // selection it keeps by key). The refresh timer (may be null) is off
    // while the window is open. Returns true when an import ran and the
    // model was reloaded.
    static bool ImportOldParadoxDatabase(QWidget *owner, QTimer *refreshTimer,
                                         const std::function<void()> &afterReload = {});

    // The table prefix the import uses: the directory of DirEdit's text with
    // its trailing separator.
    std::string TablePrefix() const;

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
    QPushButton *CancelButton;
    QLabel *ProgressLabel;
    QProgressBar *ProgressBar;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Widens the location field to show the whole path.
    void FitLocation();
    // Runs the import with this window showing the progress; false when the
    // old groups or persons could not be read.
    bool RunImport();

    // The start directory of the file dialog.
    QString CurrentDir;
    QElapsedTimer SincePaint;
};
