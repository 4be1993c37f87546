// Stands in for the sibling program that shares the database file: a second
// process with its own connection and its own temporary triggers.
//
//   kad_sibling insert-person <db>      insert one person (triggers installed)
//   kad_sibling hold-lock <db> <ms>     hold a write lock for <ms> milliseconds,
//                                       printing "locked" once it is held
//   kad_sibling exec <db> <sql>         run SQL text
//   kad_sibling insert-astrand <db> <count> <personId>
//                                       store <count> Astrand tests through the
//                                       test table controller, printing
//                                       "stored <id>" for each one it reports
//                                       as stored
#include "Ckadastranddatactrl.h"
#include "Kaddatabase.h"
#include "Kaddatactrls.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

int insertPerson(const char *path)
{
    CKadDatabase_BDE db("Sibling");
    if (!db.Open(path))
        return 2;
    if (db.TableStatus("Persons") == 1 && !db.Exec(CPersonKadDataCtrl::CreateSql))
        return 3;
    db.InstallChangeCounter("Persons");
    const int id = db.NextId("Persons");
    const std::string sql = "INSERT INTO Persons VALUES(" + std::to_string(id)
                            + ",'Sibling','Sam','','','','','','',1,'M',30000.0,180,80000,45000.0,'');";
    return db.Exec(sql.c_str()) ? 0 : 4;
}

int holdLock(const char *path, int ms)
{
    CKadDatabase_BDE db("Sibling");
    if (!db.Open(path))
        return 2;
    if (!db.Exec("BEGIN EXCLUSIVE;"))
        return 3;
    std::printf("locked\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return db.Exec("COMMIT;") ? 0 : 4;
}

int execSql(const char *path, const char *sql)
{
    CKadDatabase_BDE db("Sibling");
    if (!db.Open(path))
        return 2;
    return db.Exec(sql) ? 0 : 3;
}

int insertAstrand(const char *path, int count, int personId)
{
    CKadDatabase_BDE db("Sibling");
    if (!db.Open(path))
        return 2;
    CKadAstrandDataCtrl tests(&db);
    CKadPerson person;
    person.SetID(personId);
    int failures = 0;
    for (int i = 0; i < count; ++i) {
        CKadAstrand t(&person);
        t.SetSupervisor("Sibling");
        t.SetAdditionalInfo(std::to_string(i));
        t.SetWorkload(600);
        t.SetAcceptedHr(140);
        t.SetData({{60, 120, 0, 0, 0}});
        if (tests.AddTest(t, false))
            std::printf("stored %d\n", t.GetID());
        else
            ++failures;
    }
    std::fflush(stdout);
    return failures == 0 ? 0 : 5;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "insert-person") == 0)
        return insertPerson(argv[2]);
    if (argc >= 4 && std::strcmp(argv[1], "hold-lock") == 0)
        return holdLock(argv[2], std::atoi(argv[3]));
    if (argc >= 4 && std::strcmp(argv[1], "exec") == 0)
        return execSql(argv[2], argv[3]);
    if (argc >= 5 && std::strcmp(argv[1], "insert-astrand") == 0)
        return insertAstrand(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    std::fprintf(stderr, "usage: kad_sibling insert-person|hold-lock|exec|insert-astrand <db> [...]\n");
    return 1;
}
