/*
 * Builds and runs the dialog for the legacy database import. The static ImportOldParadoxDatabase
 * checks the reader, pauses the owner's reloads, runs the dialog modally and, once it is accepted,
 * disables its controls, keeps it showing and hands the copy to RunImport. RunImport passes
 * ShowStatus and ShowProgress to the data manager as callbacks. The directory in DirEdit and the
 * code page in EncodingComboBox are read at import time through TablePrefix and CodePage.
 * UpdateEncodingPreview reads the same persons table with its own query, so the preview decodes
 * the names as the import will.
 */
#include "Fkaddbconvert.h"

#include "AppPaths.h"
#include "DialogRunner.h"
#include "FileDialogs.h"
#include "KadDatabaseOwner.h"
#include "Kadbdatamanager.h"
#include "KadText.h"
#include "Kadparadoxquery.h"
#include "Notify.h"
#include "WidgetHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// These messages are plain bytes for Notify::show; further down, kTablesMissing and kPermissions
// are joined with other text.
const char *const kTablesMissing = "Some of the old database table files are missing!";
const char *const kReaderMissing =
    "BDE (Borland Database Engine) has not been installed properly.\nLocate BDE driver package from the "
    "installation CD.";
const char *const kReloadFailed = "The database could not be read again after the import.";
const char *const kPermissions =
    "Make sure you have file read/write permissions to the database and to the program directories.";

// The code pages offered for tables whose header names none: those the
// predecessor's tables were written in, through Windows or a DOS language
// driver.
struct CodePageChoice {
    int codePage;
    const char *name;
};
// The combo box lists these in this order, so Windows-1252 is the initial choice; each item's data
// holds the code page number that CodePage returns.
constexpr CodePageChoice kCodePages[] = {
    {1252, "Windows-1252 (Western European)"}, {850, "DOS 850 (Western European)"},
    {437, "DOS 437 (United States)"},          {865, "DOS 865 (Nordic)"},
    {1250, "Windows-1250 (Central European)"}, {852, "DOS 852 (Central European)"},
    {1251, "Windows-1251 (Cyrillic)"},         {866, "DOS 866 (Cyrillic)"},
};
// Persons shown in the preview.
constexpr int kPreviewPersons = 5;

// Appends one '/' only when it is missing; an empty string becomes "/".
QString withSlash(QString dir)
{
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

} // namespace

TDBConvertForm::TDBConvertForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DBConvertForm"));
    setWindowTitle(QStringLiteral("Database Conversion"));

    auto *location = new QGroupBox(QStringLiteral("Select or use the default KadDB20 directory"), this);
    auto *hint = new QLabel(QStringLiteral("Conversion can take several minutes depending on the size of the database."),
                            location);
    hint->setWordWrap(true);
    // The default location already ends in '/', so TablePrefix hands it to AppPaths::directoryOf
    // rather than testing it as a directory.
    DirEdit = new QLineEdit(withSlash(AppPaths::oldDatabaseDir()), location);
    DirEdit->setObjectName(QStringLiteral("DirEdit"));
    DirButton = new QPushButton(QStringLiteral("..."), location);
    DirButton->setObjectName(QStringLiteral("DirButton"));
    DirButton->setAutoDefault(false);
    auto *dirRow = new QHBoxLayout;
    dirRow->addWidget(new QLabel(QStringLiteral("Location:"), location));
    dirRow->addWidget(DirEdit, 1);
    dirRow->addWidget(DirButton);
    auto *locationLayout = new QVBoxLayout(location);
    locationLayout->addWidget(hint);
    locationLayout->addLayout(dirRow);

    auto *encoding = new QGroupBox(QStringLiteral("Text encoding of the old tables"), this);
    EncodingComboBox = new QComboBox(encoding);
    EncodingComboBox->setObjectName(QStringLiteral("EncodingComboBox"));
    for (const CodePageChoice &c : kCodePages)
        EncodingComboBox->addItem(QString::fromLatin1(c.name), c.codePage);
    EncodingNoteLabel = new QLabel(encoding);
    EncodingNoteLabel->setObjectName(QStringLiteral("EncodingNoteLabel"));
    EncodingNoteLabel->setWordWrap(true);
    PreviewListWidget = new QListWidget(encoding);
    PreviewListWidget->setObjectName(QStringLiteral("PreviewListWidget"));
    // Tall enough for kPreviewPersons lines plus one more: with 5 persons, six text heights.
    PreviewListWidget->setFixedHeight(PreviewListWidget->fontMetrics().height() * (kPreviewPersons + 1));
    PreviewListWidget->setSelectionMode(QAbstractItemView::NoSelection);
    auto *encodingRow = new QHBoxLayout;
    encodingRow->addWidget(new QLabel(QStringLiteral("Encoding:"), encoding));
    encodingRow->addWidget(EncodingComboBox, 1);
    auto *encodingLayout = new QVBoxLayout(encoding);
    encodingLayout->addLayout(encodingRow);
    encodingLayout->addWidget(EncodingNoteLabel);
    encodingLayout->addWidget(new QLabel(QStringLiteral("First persons:"), encoding));
    encodingLayout->addWidget(PreviewListWidget);

    auto *parts = new QGroupBox(QStringLiteral("Select the components you wish to import from the old database"), this);
    GroupsCheckBox = new QCheckBox(QStringLiteral("Groups and Persons"), parts);
    GroupsCheckBox->setObjectName(QStringLiteral("GroupsCheckBox"));
    GroupsCheckBox->setChecked(true);
    OtherCheckBox = new QCheckBox(QStringLiteral("Astrand, WHO and YMCA tests from the Korvel 604E Software"), parts);
    OtherCheckBox->setObjectName(QStringLiteral("OtherCheckBox"));
    OtherCheckBox->setChecked(true);
    ConvertButton = new QPushButton(QStringLiteral("Convert"), parts);
    ConvertButton->setObjectName(QStringLiteral("ConvertButton"));
    CancelButton = new QPushButton(QStringLiteral("Cancel"), parts);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ConvertButton);
    buttons->addWidget(CancelButton);
    auto *partsLayout = new QVBoxLayout(parts);
    partsLayout->addWidget(GroupsCheckBox);
    partsLayout->addWidget(OtherCheckBox);
    partsLayout->addLayout(buttons);

    ProgressLabel = new QLabel(this);
    ProgressLabel->setObjectName(QStringLiteral("ProgressLabel"));
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(location);
    layout->addWidget(encoding);
    layout->addWidget(parts);
    layout->addWidget(ProgressLabel);
    layout->addWidget(ProgressBar);
    layout->setSizeConstraint(QLayout::SetFixedSize); // not resizable

    // FitLocation runs after the text is set because it measures that text.
    CurrentDir = DirEdit->text();
    FitLocation();

    connect(DirButton, &QPushButton::clicked, this, &TDBConvertForm::DirButtonClick);
    connect(GroupsCheckBox, &QCheckBox::clicked, this, &TDBConvertForm::GroupsCheckBoxClick);
    connect(OtherCheckBox, &QCheckBox::clicked, this, &TDBConvertForm::OtherCheckBoxClick);
    connect(ConvertButton, &QPushButton::clicked, this, &TDBConvertForm::ConvertButtonClick);
    // Both an edited location and a new encoding choice read the persons table again;
    // editingFinished comes on Enter or loss of focus, not on every keystroke.
    connect(DirEdit, &QLineEdit::editingFinished, this, &TDBConvertForm::UpdateEncodingPreview);
    connect(EncodingComboBox, &QComboBox::currentIndexChanged, this, &TDBConvertForm::UpdateEncodingPreview);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The first preview runs after the connections, so the note and the combo box match the
    // default directory from the start.
    UpdateEncodingPreview();
}

int TDBConvertForm::CodePage() const { return EncodingComboBox->currentData().toInt(); }

void TDBConvertForm::UpdateEncodingPreview()
{
    // A fresh query on each call, so the table file is read from disk again instead of coming from
    // an earlier query's cache.
    CKadParadoxQuery query;
    const std::string table = TablePrefix() + "PERSONS";
    // A known named code page moves the combo box onto it; 0 leaves the user's choice as it is.
    const int named = query.HeaderCodePage(table);
    if (named != 0) {
        int index = EncodingComboBox->findData(named);
        if (index < 0) {
            // A known code page missing from kCodePages is appended, so a later preview of such a
            // table finds it with findData.
            EncodingComboBox->addItem(QStringLiteral("Code page %1").arg(named), named);
            index = EncodingComboBox->count() - 1;
        }
        // Signals are blocked so that choosing the named page does not call this method again
        // through currentIndexChanged.
        const QSignalBlocker quiet(EncodingComboBox);
        EncodingComboBox->setCurrentIndex(index);
    }
    // Locked while the header decides; unlocked again for a table that names none or cannot be
    // read.
    EncodingComboBox->setEnabled(named == 0);

    PreviewListWidget->clear();
    // Set before SelectAll, which fixes the decoding of the selection, so these rows are decoded
    // with the current choice.
    query.SetFallbackCodePage(CodePage());
    if (!query.SelectAll(table)) {
        EncodingNoteLabel->setText(QStringLiteral("No persons table in this directory."));
        return;
    }
    EncodingNoteLabel->setText(named != 0 ? QStringLiteral("The tables name their code page.")
                                          : QStringLiteral("The tables do not name their code page: choose the "
                                                           "one whose names below read right."));
    // At most kPreviewPersons rows, fewer when the table holds fewer persons; an empty table lists
    // none but still shows the note.
    const std::size_t shown = std::min<std::size_t>(query.RowCount(), kPreviewPersons);
    for (std::size_t r = 0; r < shown; ++r)
        PreviewListWidget->addItem(KadText::toDisplay(query.AsText(r, "LastName")) + QLatin1Char(' ')
                                   + KadText::toDisplay(query.AsText(r, "FirstName")));
}

void TDBConvertForm::FitLocation()
{
    // The whole path shows (the dialog is not resizable), up to a width that
    // still fits a small screen.
    const QFontMetrics fm = DirEdit->fontMetrics();
    // With an average width of 7 px, a path that needs 500 px asks for 528 px, which lies between
    // 280 and 770 px; a path of 900 px is held to 770 px.
    const int wanted = fm.horizontalAdvance(DirEdit->text()) + fm.averageCharWidth() * 4;
    DirEdit->setMinimumWidth(std::clamp(wanted, fm.averageCharWidth() * 40, fm.averageCharWidth() * 110));
}

void TDBConvertForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Brought to the front on every show, including the show() call made during the import.
    raise();
    activateWindow();
}

std::string TDBConvertForm::TablePrefix() const
{
    // Trimmed so that blanks typed around the path do not end up in the table paths.
    const QString text = DirEdit->text().trimmed();
    // A directory typed without its trailing separator still means that
    // directory, not its parent.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('/')) && QFileInfo(text).isDir())
        return withSlash(text).toStdString();
    // Otherwise AppPaths::directoryOf decides the prefix, for example for a path typed to a table
    // file.
    return AppPaths::directoryOf(text).toStdString();
}

void TDBConvertForm::DirButtonClick()
{
    // Opens at CurrentDir; a cancelled dialog returns an empty name and changes nothing.
    const QString file = FileDialogs::getOpenFileName(this, QStringLiteral("Select old database"), CurrentDir,
                                                      QStringLiteral("Database files (*.db *.DB)"));
    if (file.isEmpty())
        return;
    // The directory of the chosen table file, not the file itself, becomes both the location and
    // the next start directory.
    CurrentDir = AppPaths::directoryOf(file);
    DirEdit->setText(CurrentDir);
    UpdateEncodingPreview();
    FitLocation();
}

void TDBConvertForm::GroupsCheckBoxClick()
{
    // Groups and persons are always imported: the tests need them.
    GroupsCheckBox->setChecked(true);
}

void TDBConvertForm::OtherCheckBoxClick()
{
    // Checking the tests also checks the groups; unchecking the tests leaves the groups as they
    // are.
    if (OtherCheckBox->isChecked())
        GroupsCheckBox->setChecked(true);
}

// Accepting only ends the modal run; ImportOldParadoxDatabase starts the import after exec
// returns.
void TDBConvertForm::ConvertButtonClick() { accept(); }

void TDBConvertForm::ShowStatus(const std::string &text)
{
    ProgressLabel->setText(QString::fromStdString(text));
    // The import runs on this thread, so the label is painted and pending events are handled now;
    // user input is left out so that no click reaches the dialog during the import.
    ProgressLabel->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TDBConvertForm::ShowProgress(int done, int total)
{
    // The bar refuses a position beyond its maximum, so whichever of the two
    // keeps the position inside goes first.
    if (ProgressBar->maximum() < done) {
        ProgressBar->setMaximum(total);
        ProgressBar->setValue(done);
    } else {
        ProgressBar->setValue(done);
        ProgressBar->setMaximum(total);
    }
    // Painted a few times a second: once per person would cost more than the
    // import of the person.
    if (!SincePaint.isValid() || SincePaint.elapsed() >= 40) {
        ProgressBar->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        SincePaint.start();
    }
}

bool TDBConvertForm::RunImport(std::string &why)
{
    // The import gets its own query with the same fallback as the preview, so undeclared tables
    // are decoded as the preview showed them.
    CKadParadoxQuery query;
    query.SetFallbackCodePage(CodePage());
    const std::string prefix = TablePrefix();
    // The last argument decides whether the tests are imported; groups and persons are always
    // imported once the dialog has been accepted.
    const bool imported = CKadBDataManager::Instance().ImportLegacyDatabase(
        prefix, query, [this](const std::string &text) { ShowStatus(text); },
        [this](int done, int total) { ShowProgress(done, total); }, OtherCheckBox->isChecked());
    // Tables that are there but cannot be read get the reader's reason.
    if (!imported && query.TableExists(prefix + "GROUPS") && query.TableExists(prefix + "PERSONS"))
        why = query.LastError();
    return imported;
}

bool TDBConvertForm::ImportOldParadoxDatabase(QWidget *owner, KadDatabaseOwner *databaseOwner,
                                              const std::function<void()> &afterReload)
{
    // Checked before the dialog opens and before the pause, so a reader that cannot be used leaves
    // everything untouched.
    if (!CKadParadoxQuery::ReaderUsable()) {
        Notify::show(kReaderMissing);
        return false;
    }
    // The pause ends when this function returns, on every path, including the return after a
    // failed reload.
    ScopedReloadPause pause(databaseOwner);

    bool reloaded = false;
    {
        // The form lives in this inner block, so it is destroyed before the pause ends.
        TDBConvertForm form(owner);
        // Cancel imports nothing and leaves the result false.
        if (DialogRunner::exec(form) == QDialog::Accepted && form.GroupsCheckBox->isChecked()) {
            KadWidgets::WaitCursor wait;
            // Once exec has returned, the controls are disabled and the form is shown again, so it
            // stays up as the progress window without taking input.
            form.ConvertButton->setEnabled(false);
            form.CancelButton->setEnabled(false);
            form.GroupsCheckBox->setEnabled(false);
            form.OtherCheckBox->setEnabled(false);
            form.show();
            form.repaint();
            // A write that fails takes the whole import back; the model is
            // read again then too, so that it shows what the file holds.
            std::string why;
            const bool imported = form.RunImport(why);
            if (imported) {
                auto &dm = CKadBDataManager::Instance();
                // Without a database owner, the process-wide manager reloads by being given its
                // own database again.
                if (databaseOwner ? databaseOwner->Reload() : dm.SetDatabase(dm.GetDatabase())) {
                    reloaded = true;
                    if (afterReload)
                        afterReload();
                } else {
                    // The wait cursor is restored before the message, so the error shows with a
                    // normal cursor.
                    wait.restore();
                    Notify::show(std::string(kReloadFailed) + "\n\n" + kPermissions + "\n\n"
                                     + "Application will now terminate.",
                                 Notify::Icon::Error);
                    // Termination is only requested here; the form and the pause still unwind
                    // through this return.
                    Notify::requestTermination();
                    return false;
                }
            } else {
                // The reader's reason is added only when RunImport filled it in.
                Notify::show(why.empty() ? std::string(kTablesMissing) : kTablesMissing + std::string("\n\n") + why);
            }
            form.close();
        }
    }
    // True only when an import ran and the reload that followed succeeded.
    return reloaded;
}
