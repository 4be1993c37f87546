/*
 * Lets the user pick a second database (the target) from a list of recent paths or a file browser,
 * shows its groups, persons and tests as a tree, and copies data between it and the current
 * database in one of three directions. The constructor builds the widgets, wires the buttons,
 * loads the recent list from settings and opens the remembered entry, and the destructor writes
 * the selection back. OpenTarget replaces the target model only after the new file has opened and
 * proved usable, then rebuilds the tree and re-enables the commands. A command runs KadSync::Run
 * through CopyWithProgress, reads both models again, reports a summary or an error, and then
 * closes the dialog with accept.
 */
#include "Synchronizeform.h"

#include "AppPaths.h"
#include "DialogRunner.h"
#include "FileDialogs.h"
#include "KadDateTime.h"
#include "KadPersonName.h"
#include "KadText.h"
#include "Kadbdatamanager.h"
#include "Kaddatabase.h"
#include "Notify.h"
#include "Settings.h"
#include "WidgetHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>

namespace {

// Turns the 8-bit bytes of a stored name into display text through KadText::toDisplay; the tree
// uses it for group names.
QString display(const std::string &bytes) { return KadText::toDisplay(bytes); }

} // namespace

// Current is bound to the process-wide data manager, while Target stays empty until OpenTarget
// succeeds.
TSyncForm::TSyncForm(QWidget *parent) : QDialog(parent), Current(&CKadBDataManager::Instance())
{
    setObjectName(QStringLiteral("SyncForm"));
    setWindowTitle(QStringLiteral("Synchronize Databases"));

    auto *target = new QGroupBox(QStringLiteral("Target Database"), this);
    DBComboBox = new QComboBox(target);
    DBComboBox->setObjectName(QStringLiteral("DBComboBox"));
    DBComboBox->setMinimumContentsLength(40);
    BrowseButton = new QPushButton(QStringLiteral("..."), target);
    BrowseButton->setObjectName(QStringLiteral("BrowseButton"));
    DBTreeView = new QTreeWidget(target);
    DBTreeView->setObjectName(QStringLiteral("DBTreeView"));
    DBTreeView->setHeaderHidden(true);

    AnimationPanel = new QWidget(target);
    AnimationPanel->setObjectName(QStringLiteral("AnimationPanel"));
    auto *caption = new QLabel(QStringLiteral("Synchronizing..."), AnimationPanel);
    InfoLabel = new QLabel(QStringLiteral("Starting"), AnimationPanel);
    InfoLabel->setObjectName(QStringLiteral("InfoLabel"));
    LoadAnimate = new QProgressBar(AnimationPanel);
    LoadAnimate->setObjectName(QStringLiteral("LoadAnimate"));
    LoadAnimate->setRange(0, 0); // a moving bar: the copy has no known end
    LoadAnimate->setTextVisible(false);
    auto *panelLayout = new QVBoxLayout(AnimationPanel);
    panelLayout->addWidget(caption);
    panelLayout->addWidget(InfoLabel);
    panelLayout->addWidget(LoadAnimate);
    AnimationPanel->hide();

    auto *location = new QHBoxLayout;
    location->addWidget(new QLabel(QStringLiteral("Location:"), target));
    location->addWidget(DBComboBox, 1);
    location->addWidget(BrowseButton);
    auto *targetLayout = new QVBoxLayout(target);
    targetLayout->addLayout(location);
    targetLayout->addWidget(new QLabel(QStringLiteral("Contents:"), target));
    targetLayout->addWidget(AnimationPanel);
    targetLayout->addWidget(DBTreeView, 1);

    auto *instructions = new QGroupBox(QStringLiteral("Instructions"), this);
    auto *instructionsLayout = new QVBoxLayout(instructions);
    for (const char *text : {"Synchronize - Both databases, current and target, will be merged.",
                             "Export - Data from current database will be exported into target database.",
                             "Import - Data from target database will be imported into current database."}) {
        auto *label = new QLabel(QString::fromLatin1(text), instructions);
        label->setWordWrap(true);
        instructionsLayout->addWidget(label);
    }
    SyncSpeedButton = new QPushButton(QStringLiteral("Synchronize"), instructions);
    SyncSpeedButton->setObjectName(QStringLiteral("SyncSpeedButton"));
    ExportSpeedButton = new QPushButton(QStringLiteral("Export"), instructions);
    ExportSpeedButton->setObjectName(QStringLiteral("ExportSpeedButton"));
    ImportSpeedButton = new QPushButton(QStringLiteral("Import"), instructions);
    ImportSpeedButton->setObjectName(QStringLiteral("ImportSpeedButton"));
    CloseSpeedButton = new QPushButton(QStringLiteral("Close"), instructions);
    CloseSpeedButton->setObjectName(QStringLiteral("CloseSpeedButton"));
    // Auto-default is turned off so that pressing Enter elsewhere in the dialog cannot press one
    // of these buttons and start a copy.
    for (QPushButton *b : {SyncSpeedButton, ExportSpeedButton, ImportSpeedButton, CloseSpeedButton}) {
        b->setAutoDefault(false);
        instructionsLayout->addWidget(b);
    }
    instructionsLayout->addStretch(1);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(target, 2);
    layout->addWidget(instructions, 1);
    resize(760, 480);

    // activated is emitted only on a user's choice, not on setCurrentIndex, so refilling the list
    // in FillComboBox does not open a database a second time.
    connect(DBComboBox, &QComboBox::activated, this, &TSyncForm::DBComboBoxChange);
    connect(BrowseButton, &QPushButton::clicked, this, &TSyncForm::BrowseButtonClick);
    connect(ImportSpeedButton, &QPushButton::clicked, this, &TSyncForm::ImportSpeedButtonClick);
    connect(ExportSpeedButton, &QPushButton::clicked, this, &TSyncForm::ExportSpeedButtonClick);
    connect(SyncSpeedButton, &QPushButton::clicked, this, &TSyncForm::SyncSpeedButtonClick);
    connect(CloseSpeedButton, &QPushButton::clicked, this, &TSyncForm::CloseSpeedButtonClick);

    // The remembered entry is opened at once, but only when FillComboBox kept a valid index for
    // it.
    Recent = CKadRecentTargets::FromSettings();
    FillComboBox();
    if (DBComboBox->currentIndex() >= 0)
        OpenTarget(DBComboBox->currentText());
    UpdateCommands();
}

TSyncForm::~TSyncForm()
{
    // The index is read while the combo box still exists; -1 records that nothing was selected.
    Recent.SetSelection(DBComboBox->currentIndex());
    Recent.ToSettings();
    Target.reset();
}

int TSyncForm::Execute(QWidget *parent)
{
    // The form lives on the stack for the whole modal run, so its destructor saves the recent list
    // whichever way the dialog is closed.
    TSyncForm form(parent);
    return DialogRunner::exec(form);
}

void TSyncForm::FillComboBox()
{
    DBComboBox->clear();
    for (const std::string &path : Recent.Paths())
        DBComboBox->addItem(QString::fromStdString(path));
    // A stored selection past the end of the list, for example 3 with two paths, leaves the box at
    // -1 instead of pointing at a wrong path.
    DBComboBox->setCurrentIndex(Recent.Selection() < DBComboBox->count() ? Recent.Selection() : -1);
}

bool TSyncForm::OpenTarget(const QString &path)
{
    // The directory is checked first, so a path whose folder has gone gets a plain message instead
    // of the database's own error.
    const QString dir = AppPaths::directoryOf(path);
    const std::string cannotLoad = "Cannot load database '" + path.toStdString() + "'. ";
    if (dir.isEmpty() || !QDir(dir).exists()) {
        Notify::show(cannotLoad + "Directory doesn't exist!");
        return false;
    }
    KadWidgets::WaitCursor busy;
    // The new database lives in a local object and Target is not touched until it passes, so a
    // failed open keeps the previous target and its tree.
    auto db = std::make_unique<CKadDatabase_BDE>("Temp Kad Database");
    std::string why;
    // Open alone succeeds on any file; a file that is not a database is
    // refused before a model is built on it.
    if (!db->Open(path.toStdString()) || !db->IsUsable(&why)) {
        // IsUsable may refuse without giving a reason; the database's last error is shown instead.
        if (why.empty())
            why = db->LastError();
        Notify::show(cannotLoad + why, Notify::Icon::Error);
        return false;
    }
    // Resetting first destroys the old manager before the new one is constructed, rather than
    // after, as a plain assignment would do.
    Target.reset();
    Target = std::make_unique<CKadBDataManager>(std::move(db));
    RebuildTree();
    UpdateCommands();
    return true;
}

void TSyncForm::RebuildTree()
{
    DBTreeView->clear();
    // Without a target, or with a target that has no database, the tree stays empty.
    if (!Target || !Target->GetDatabase())
        return;
    QStyle *st = style();
    const QIcon dbIcon = st->standardIcon(QStyle::SP_DriveHDIcon);
    const QIcon groupIcon = st->standardIcon(QStyle::SP_DirIcon);
    const QIcon personIcon = st->standardIcon(QStyle::SP_FileIcon);
    const QIcon astrandIcon = st->standardIcon(QStyle::SP_MediaPlay);
    const QIcon whoIcon = st->standardIcon(QStyle::SP_MediaSeekForward);
    const QIcon ymcaIcon = st->standardIcon(QStyle::SP_MediaSkipForward);

    // The root shows the database path; groups, their members and each member's Astrand, WHO and
    // YMCA tests hang beneath it, the tests labelled with their creation time and told apart by
    // icon.
    auto *root = new QTreeWidgetItem(DBTreeView, {QString::fromStdString(Target->GetDatabase()->GetPath())});
    root->setIcon(0, dbIcon);
    for (CKadGroup &g : Target->GetGroups()) {
        auto *gi = new QTreeWidgetItem(root, {display(g.GetName())});
        gi->setIcon(0, groupIcon);
        for (const CKadPerson &p : g.GetMembers()) {
            auto *pi = new QTreeWidgetItem(gi, {PersonName(p)});
            pi->setIcon(0, personIcon);
            // Generic over the three test list types; it needs only elements with GetCreated.
            auto addTests = [pi](const auto &tests, const QIcon &icon) {
                for (const auto &t : tests) {
                    auto *ti = new QTreeWidgetItem(pi, {KadDateTime::listDateTime(t.GetCreated())});
                    ti->setIcon(0, icon);
                }
            };
            addTests(Target->AstrandTestsOf(&p), astrandIcon);
            addTests(Target->WHOTestsOf(&p), whoIcon);
            addTests(Target->YMCATestsOf(&p), ymcaIcon);
        }
    }
    // Sorting runs after every item is added and orders each level by its text, so the three kinds
    // of test are mixed and ordered by their date text.
    DBTreeView->sortItems(0, Qt::AscendingOrder);
    root->setExpanded(true);
    DBTreeView->setCurrentItem(root);
}

void TSyncForm::DBComboBoxChange(int index)
{
    // The selection is stored even when opening then fails, so the next start offers the same
    // entry.
    Recent.SetSelection(index);
    if (index >= 0)
        OpenTarget(DBComboBox->itemText(index));
}

void TSyncForm::BrowseButtonClick()
{
    // The browser starts in the folder of the current database's path from the settings.
    const QString start = AppPaths::directoryOf(QString::fromStdString(Settings::Instance().GetDatabasePath()));
    const QString path = FileDialogs::getOpenFileName(this, QStringLiteral("Load database"), start,
                                                      QStringLiteral("SQLite-database files (*.s3db)"));
    if (path.isEmpty())
        return;
    // The path joins the recent list before it is opened, so a file that fails to open still
    // appears in the list.
    Recent.Add(path.toStdString());
    FillComboBox();
    OpenTarget(path);
}

bool TSyncForm::CopyWithProgress(bool import, bool exportToo, KadSync::Added &added)
{
    // Without both databases nothing is copied and the command reports failure.
    if (!Target || !Current || !Current->GetDatabase())
        return false;
    AnimationPanel->show();
    AnimationPanel->repaint();
    // The text shows the person being copied; it is set, and painting and
    // pending events are let through, a few times a second, which keeps the
    // window alive without costing more than the copy itself.
    QElapsedTimer sincePaint;
    sincePaint.start();
    // Holds the latest group index, group count, person index and person count from KadSync, so
    // the label can show the last values after the copy.
    std::array<int, 4> at{};
    auto show = [this, &at] { InfoLabel->setText(KadSync::InfoText(at[0], at[1], at[2], at[3])); };
    const KadSync::PersonProgress progress = [&](int g, int G, int p, int P) {
        at = {g, G, p, P};
        // A 40 ms gap allows at most about 25 updates a second; user input is held back so clicks
        // cannot start a second command or close the dialog during the copy.
        if (sincePaint.elapsed() >= 40) {
            show();
            AnimationPanel->repaint();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            sincePaint.restart();
        }
    };
    const bool ok = KadSync::Run(*Current, *Target, import, exportToo, progress, &added);
    // at[1] is the group count and stays 0 when the callback never ran; the label then keeps its
    // text.
    if (at[1] > 0)
        show(); // the last person copied
    AnimationPanel->hide();
    return ok;
}

void TSyncForm::UpdateCommands()
{
    // Without a target the commands could only fail.
    const bool target = Target && Target->GetDatabase();
    // Close is left out and stays enabled, so the dialog can always be left.
    for (QPushButton *b : {SyncSpeedButton, ExportSpeedButton, ImportSpeedButton})
        b->setEnabled(target);
}

void TSyncForm::RunCommand(const char *errorText, const char *doneText, bool import, bool exportToo)
{
    bool ok = true;
    std::vector<KadSync::SyncSummaryPart> summary;
    KadSync::Added added;
    {
        KadWidgets::WaitCursor busy;
        ok = CopyWithProgress(import, exportToo, added);
        // Both models are made to hold what their files hold: a model the
        // copy kept in step is not read again, every other one is (after a
        // failure that drops what was rolled back). The caller rebuilds its
        // views on the accepted result.
        if (Target)
            Target->ReadAgain();
        if (Current && Current->GetDatabase())
            Current->ReadAgain();
    }
    // The models are read again above before either message, so both hold their files' contents by
    // the time the user sees the result.
    if (!ok) {
        Notify::show(errorText);
    } else {
        // What the copies wrote, not what the files hold more than before:
        // another program may have written to them too.
        if (import)
            summary.push_back({QString::fromStdString(Current->GetDatabase()->GetPath()), added.ToCurrent});
        if (exportToo)
            summary.push_back({QString::fromStdString(Target->GetDatabase()->GetPath()), added.ToTarget});
        Notify::show(KadSync::SummaryText(QString::fromLatin1(doneText), summary).toStdString(),
                     Notify::Icon::Information);
    }
    // The dialog is accepted after a failure too, so the caller rebuilds its views in either case.
    accept();
}

void TSyncForm::ImportSpeedButtonClick() { RunCommand("Error while importing!", "Import completed.", true, false); }
void TSyncForm::ExportSpeedButtonClick() { RunCommand("Error while exporting!", "Export completed.", false, true); }
void TSyncForm::SyncSpeedButtonClick()
{
    RunCommand("Error while synchronizing!", "Synchronization completed.", true, true);
}
void TSyncForm::CloseSpeedButtonClick() { reject(); }
