// File > "Export Tests to CSV...": the tests of what the tree has selected
// (a group, a person, the test container; the whole database at its root)
// written by the command line's CSV export, so that a supervisor without a
// terminal gets the same file.

#include "Mainform.h"

#include "Ckadgroup.h"
#include "Ckadperson.h"
#include "CsvExport.h"
#include "FileDialogs.h"
#include "KadOutputFile.h"
#include "KadPersonName.h"
#include "KadTestKind.h"
#include "KadText.h"
#include "Kadbdatamanager.h"
#include "Kaddatabase.h"
#include "Kaddbtree.h"
#include "Mainbrowser.h"
#include "Notify.h"
#include "Testcontainer.h"

namespace {

// The lines of one person's tests: kind by kind, in the data manager's order,
// as the command line writes the members of a group.
int PersonLines(CsvExport &csv, CKadBDataManager &dm, TestKind kind, const CKadPerson &person,
                const std::function<void(const QString &)> &write)
{
    int rows = 0;
    for (const CKadBaseTest *test : dm.TestsOfKind(kind, &person)) {
        write(CsvExport::Line(csv.Row(kind, *test, person)));
        ++rows;
    }
    return rows;
}

} // namespace

void TMainForm::ExportTestsToCsvClick()
{
    if (!browser_)
        return;
    CKadBDataManager &dm = CKadBDataManager::Instance();
    CsvExport csv(dm, *tables_);
    QByteArray bytes;
    const std::function<void(const QString &)> write = [&bytes](const QString &line) { bytes += line.toUtf8(); };
    int rows = 0;
    QString name;
    const CKadPerson *person = browser_->Tree()->SelectedPerson();
    const CKadGroup *group = browser_->Tree()->SelectedGroup();
    if (browser_->View() == TMainBrowserForm::ContainerView) {
        // Kind by kind, each kind's entries in the container's order.
        name = QStringLiteral("container");
        write(CsvExport::Line(CsvExport::Columns()));
        for (const KadTestKind &kind : KadTestKinds::All) {
            for (const CDataReference &ref : browser_->TestContainer().Entries()) {
                const CKadBaseTest *test = ref.Kind == kind.Kind ? ref.Test(dm) : nullptr;
                if (test && test->GetPerson()) {
                    write(CsvExport::Line(csv.Row(kind.Kind, *test, *test->GetPerson())));
                    ++rows;
                }
            }
        }
    } else if (person) {
        name = PersonName(*person);
        write(CsvExport::Line(CsvExport::Columns()));
        for (const KadTestKind &kind : KadTestKinds::All)
            rows += PersonLines(csv, dm, kind.Kind, *person, write);
    } else if (group) {
        name = KadText::toDisplay(group->GetName());
        write(CsvExport::Line(CsvExport::Columns()));
        for (const KadTestKind &kind : KadTestKinds::All)
            for (const CKadPerson &member : group->GetMembers())
                rows += PersonLines(csv, dm, kind.Kind, member, write);
    } else {
        name = QStringLiteral("all");
        rows = csv.Write({}, write);
    }
    if (rows == 0) {
        Notify::show("There are no tests to export.", Notify::Icon::Information);
        return;
    }

    const QString path = FileDialogs::getSaveFileNameOfKind(this, QStringLiteral("csv"),
                                                            QStringLiteral("Export Tests to CSV"),
                                                            name + QStringLiteral(" tests.csv"),
                                                            QStringLiteral("CSV files (*.csv)"));
    if (path.isEmpty())
        return;
    // Replaced in one step, never onto a FIFO, a device or the database: a
    // failure leaves what was there.
    const CKadDatabase_BDE *db = dm.GetDatabase();
    QString why;
    if (!KadOutputFile::write(path, bytes, &why, db ? QString::fromStdString(db->GetPath()) : QString())) {
        Notify::show(("Cannot write " + path + ": " + why).toStdString(), Notify::Icon::Error);
        return;
    }
    Notify::show(QStringLiteral("%1 tests exported to %2.").arg(rows).arg(path).toStdString(),
                 Notify::Icon::Information);
}
