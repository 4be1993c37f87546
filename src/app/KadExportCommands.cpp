// File > "Export Tests to CSV...": the tests of what the tree has selected
// (a group, a person, the test container; the whole database at its root)
// chosen, ordered and written by the CSV export the command line uses, so
// that a supervisor without a terminal gets the same file.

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

void TMainForm::ExportTestsToCsvClick()
{
    if (!browser_)
        return;
    CKadBDataManager &dm = CKadBDataManager::Instance();
    CsvExport csv(dm, *tables_);
    QByteArray bytes;
    const std::function<void(const QString &)> write = [&bytes](const QString &line) { bytes += line.toUtf8(); };
    QString name;
    CsvExport::Selection selection;
    const CKadPerson *person = browser_->Tree()->SelectedPerson();
    const CKadGroup *group = browser_->Tree()->SelectedGroup();
    if (browser_->View() == TMainBrowserForm::ContainerView) {
        name = QStringLiteral("container");
        selection.Container = &browser_->TestContainer().Entries();
    } else if (person) {
        name = PersonName(*person);
        selection.OnePerson = person;
    } else if (group) {
        name = KadText::toDisplay(group->GetName());
        selection.OneGroup = group;
    } else {
        name = QStringLiteral("all");
    }
    const int rows = csv.Write(selection, write);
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
