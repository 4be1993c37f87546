// Saves images of the main window's views and of the edit dialogs, as a user
// sees them, on a database generated here through the data manager.
//
//   kad_screenshots <output directory>
//
// Runs on any display; under a virtual one:
//   xvfb-run -a -s "-screen 0 1400x900x24" kad_screenshots shots

#include "AppPaths.h"
#include "Ckadastrand.h"
#include "Ckadwho.h"
#include "Ckadymca.h"
#include "Compareform.h"
#include "Editfindgrouppersonctrls.h"
#include "Editgroup.h"
#include "Editperson.h"
#include "KadDateTime.h"
#include "Kadbdatamanager.h"
#include "Kaddatabase.h"
#include "Kaddbtree.h"
#include "Mainbrowser.h"
#include "Mainform.h"
#include "Settings.h"
#include "Tablelayout.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeView>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

TDateTime at(int y, int m, int d, int h, int min)
{
    return KadDateTime::fromQDateTime(QDateTime(QDate(y, m, d), QTime(h, min)));
}

// A small but realistic database: three groups, a dozen persons, tests of
// all three kinds.
bool fillDatabase(const QString &path)
{
    auto db = std::make_unique<CKadDatabase_BDE>("Kad Database v.3.0");
    if (!db->Open(path.toStdString()))
        return false;
    CKadBDataManager dm(std::move(db)); // owns db from here
    const struct {
        const char *name;
        std::vector<std::pair<std::string, std::string>> persons;
    } groups[] = {
        {"Runners Club", {{"Virtanen", "Aino"}, {"Korhonen", "Mikko"}, {"M\xC3\xA4kinen", "Liisa"}, {"Nieminen", "Juha"}}},
        {"Office Fitness 2024", {{"Smith", "Anna"}, {"Johnson", "Peter"}, {"Brown", "Emily"}}},
        {"Senior Swimmers", {{"Lehtonen", "Pirkko"}, {"Heikkinen", "Tapio"}, {"Laine", "Marja"}, {"Koskinen", "Olavi"}}},
        {"New group", {}},
    };
    int n = 0;
    for (const auto &gd : groups) {
        CKadGroup g;
        g.SetName(gd.name);
        g.SetContactFirstName("Eva");
        g.SetContactLastName("Ek");
        CKadGroup *stored = dm.AddGroup(g);
        if (!stored)
            return false;
        for (const auto &[last, first] : gd.persons) {
            CKadPerson p(stored);
            p.SetLastName(last);
            p.SetFirstName(first);
            static const std::string male = "M", female = "F";
            p.SetSex(n % 2 ? male : female);
            p.SetDateOfBirth(KadDateTime::fromQDate(QDate(1950 + n * 3, 1 + n % 12, 10)));
            p.SetHeight(160 + n * 2);
            p.SetWeight(55000 + n * 2500);
            p.SetCountry("Finland");
            CKadPerson *sp = dm.AddPerson(p);
            if (!sp)
                return false;
            for (int k = 0; k < 1 + n % 3; ++k) {
                CKadAstrand a(sp);
                a.SetCreated(at(2023 + k, 1 + (n + k) % 12, 5 + k, 9 + k, 15));
                a.SetSupervisor(k % 2 ? "Olli Ohjaaja" : "Eva Ek");
                a.SetWorkload(600 + 150 * k);
                a.SetAcceptedHr(130 + k * 5);
                a.SetPersonWeight(sp->GetWeight() / 1000.0);
                a.SetMaxHeartRate(220 - (2024 - 1950 - n * 3));
                a.SetMisc(1);
                dm.AddAstrandTest(a, false);
            }
            if (n % 2 == 0) {
                CKadWHO w(sp);
                w.SetCreated(at(2024, 2 + n % 9, 12, 14, 30));
                w.SetSupervisor("Eva Ek");
                w.SetPersonWeight(sp->GetWeight() / 1000.0);
                w.SetMaxHeartRate(220 - (2024 - 1950 - n * 3));
                w.SetPower1(50);
                w.SetPower2(100);
                w.SetPower3(150);
                w.SetRate1(95 + n);
                w.SetRate2(118 + n);
                w.SetRate3(140 + n);
                dm.AddWHOTest(w, false);
            }
            if (n % 3 == 0) {
                CKadYMCA y(sp);
                y.SetCreated(at(2024, 4, 1 + n, 11, 0));
                y.SetSupervisor("Olli Ohjaaja");
                dm.AddYMCATest(y, false);
            }
            ++n;
        }
    }
    return true;
}

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

bool save(QWidget &w, const QString &dir, const char *name)
{
    settle();
    const QString file = dir + QLatin1Char('/') + QLatin1String(name);
    const bool ok = w.grab().save(file);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(file));
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: kad_screenshots <output directory>\n");
        return 1;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(out);

    // A program directory of its own, with the data files and a settings file.
    QTemporaryDir tmp;
    const QString program = tmp.path() + QStringLiteral("/program");
    QDir().mkpath(program);
    for (const char *name : KadTables::kDataFiles)
        QFile::copy(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name),
                    program + QLatin1Char('/') + QLatin1String(name));
    AppPaths::setProgramDir(program);
    AppPaths::setDataHome(tmp.path());
    const QString dbPath = tmp.path() + QStringLiteral("/kad.s3db");
    if (!fillDatabase(dbPath)) {
        std::fprintf(stderr, "could not fill %s\n", qPrintable(dbPath));
        return 2;
    }
    QFile ini(AppPaths::settingsFile());
    if (!ini.open(QIODevice::WriteOnly))
        return 3;
    ini.write((QStringLiteral("[General]\nWelcoming Screen=0\n[Database]\nOptional Path=") + dbPath
               + QStringLiteral("\n[Settings]\nParadoxImported=1\nCountry=Finland\n"))
                  .toUtf8());
    ini.close();
    Settings::Instance().Reload();

    bool ok = true;
    {
        TMainForm form;
        if (!form.StartupSucceeded())
            return 4;
        form.resize(1280, 800);
        form.show();
        TMainBrowserForm &browser = *form.Browser();
        KADDBTreeView &tree = *browser.Tree();
        auto &dm = CKadBDataManager::Instance();

        tree.Build(-1, -1);
        ok &= save(form, out, "01-database.png");

        CKadGroup *group = &dm.GetGroups().front();
        for (CKadGroup &g : dm.GetGroups())
            if (g.GetName() == "Runners Club")
                group = &g;
        tree.Build(group->GetID(), -1);
        ok &= save(form, out, "02-group.png");

        CKadPerson *person = &group->GetMembers().front();
        tree.Build(-1, person->GetID());
        ok &= save(form, out, "03-person.png");
        browser.SetFilterItem(1);
        ok &= save(form, out, "04-person-astrand-only.png");
        browser.SetFilterItem(0);

        for (CKadPerson &p : group->GetMembers())
            tree.AddTestsToContainer(&p);
        tree.SelectContainer();
        ok &= save(form, out, "05-container.png");

        // The dialogs, filled with the first person and its group.
        for (bool metric : {true, false}) {
            CKadEditPersonCtrl ctrl(metric);
            ctrl.Form().SetValues(*person);
            ctrl.Form().show();
            ok &= save(ctrl.Form(), out, metric ? "06-person-dialog-metric.png" : "07-person-dialog-us.png");
            ctrl.Form().hide();
        }
        CKadEditGroupCtrl groupCtrl;
        groupCtrl.Form().SetValues(*group);
        groupCtrl.Form().show();
        ok &= save(groupCtrl.Form(), out, "08-group-dialog.png");
        groupCtrl.Form().hide();

        // The comparison windows, each page of each.
        CKadPerson *most = person;
        for (CKadPerson &p : group->GetMembers())
            if (dm.AstrandTestsOf(&p).size() > dm.AstrandTestsOf(most).size())
                most = &p;
        std::vector<std::pair<TCompareForm *, const char *>> comparisons{
            {new TOnePersonCompareForm(&browser, 1, most->GetID()), "09-compare-person"},
            {new TWithinGroupCompareForm(&browser, group->GetID(), 1), "10-compare-group"},
            {new TWithinContainerCompareForm(&browser, browser.TestContainer().Entries(), 1), "11-compare-container"},
        };
        for (auto &[f, name] : comparisons) {
            if (!TCompareForm::Present(f)) {
                std::printf("FAILED %s: no rows\n", name);
                ok = false;
                continue;
            }
            for (int page : {1, 0}) {
                f->Pages()->setCurrentIndex(page);
                ok &= save(*f, out, (std::string(name) + (page ? "-chart.png" : "-statistics.png")).c_str());
            }
            delete f;
        }
    }
    return ok ? 0 : 5;
}
