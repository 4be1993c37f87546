// Stands in for the sibling program that shares the database file: a second
// process with its own connection and its own temporary triggers.
//
//   kad_sibling insert-person <db>      insert one person (triggers installed)
//   kad_sibling hold-lock <db> <ms> [reserved]
//                                       hold a write lock for <ms> milliseconds,
//                                       printing "locked" once it is held; an
//                                       exclusive lock, or with "reserved" the
//                                       lock of a write transaction that has
//                                       begun (others may still read)
//   kad_sibling exec <db> <sql>         run SQL text
//   kad_sibling hold-and-write <lockdb> <ms> <db> <sql>
//                                       hold the write lock of a write
//                                       transaction on <lockdb> (others may
//                                       still read) for <ms> milliseconds,
//                                       printing "locked"; run SQL text on <db>
//                                       with the change counter's triggers:
//                                       inside that transaction when <db> is
//                                       <lockdb>, else half way through on a
//                                       connection of its own
//   kad_sibling insert-astrand <db> <count> <personId>
//                                       store <count> Astrand tests through the
//                                       test table controller, printing
//                                       "stored <id>" for each one it reports
//                                       as stored
//   kad_sibling replace-person <db> <id>
//                                       delete person <id> (the highest) and
//                                       its tests, store another person and
//                                       one Astrand test of it; the new person
//                                       takes the freed ID. Prints
//                                       "person <id>" and "stored <id>"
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

int holdLock(const char *path, int ms, bool reserved)
{
    CKadDatabase_BDE db("Sibling");
    if (!db.Open(path))
        return 2;
    if (!db.Exec(reserved ? "BEGIN IMMEDIATE;" : "BEGIN EXCLUSIVE;"))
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

const char *const watchedTables[] = {"Groups", "Persons", "Korvel725AstrandTests", "Korvel725WHOTests",
                                     "Korvel725YMCATests"};

void watch(CKadDatabase_BDE &db)
{
    for (const char *table : watchedTables)
        db.InstallChangeCounter(table);
}

int holdAndWrite(const char *lockPath, int ms, const char *path, const char *sql)
{
    CKadDatabase_BDE db("Sibling");
    if (!db.Open(lockPath))
        return 2;
    const bool same = std::strcmp(lockPath, path) == 0;
    std::string text = sql;
    if (same) {
        watch(db);
        // A file to read from is attached before the transaction begins.
        if (text.rfind("ATTACH", 0) == 0) {
            const std::size_t end = text.find(';') + 1;
            if (!db.Exec(text.substr(0, end).c_str()))
                return 4;
            text.erase(0, end);
        }
    }
    if (!db.Exec("BEGIN IMMEDIATE;"))
        return 3;
    if (same && !db.Exec(text.c_str()))
        return 4;
    std::printf("locked\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms / 2));
    if (!same) {
        CKadDatabase_BDE other("Sibling");
        if (!other.Open(path))
            return 2;
        watch(other);
        if (!other.Exec(sql))
            return 4;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms - ms / 2));
    return db.Exec("COMMIT;") ? 0 : 5;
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

int replacePerson(const char *path, int id)
{
    CKadDatabase_BDE db("Sibling");
    if (!db.Open(path))
        return 2;
    db.InstallChangeCounter("Persons");
    db.InstallChangeCounter("Korvel725AstrandTests");
    const std::string drop = "DELETE FROM Korvel725AstrandTests WHERE PersonID = " + std::to_string(id)
                             + "; DELETE FROM Persons WHERE ID = " + std::to_string(id) + ";";
    if (!db.Exec(drop.c_str()))
        return 3;
    const int newId = db.NextId("Persons");
    // Created a day after anything the other program stored today.
    const std::string insert = "INSERT INTO Persons VALUES(" + std::to_string(newId)
                               + ",'Other','Bob','','','','','','',(SELECT MIN(ID) FROM Groups),'M',30000.0,"
                                 "175,70000,julianday('now','localtime') - 2415018.5 + 1.0,'');";
    if (!db.Exec(insert.c_str()))
        return 4;
    std::printf("person %d\n", newId);
    std::fflush(stdout);
    return insertAstrand(path, 1, newId);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "insert-person") == 0)
        return insertPerson(argv[2]);
    if (argc >= 4 && std::strcmp(argv[1], "hold-lock") == 0)
        return holdLock(argv[2], std::atoi(argv[3]), argc >= 5 && std::strcmp(argv[4], "reserved") == 0);
    if (argc >= 6 && std::strcmp(argv[1], "hold-and-write") == 0)
        return holdAndWrite(argv[2], std::atoi(argv[3]), argv[4], argv[5]);
    if (argc >= 4 && std::strcmp(argv[1], "exec") == 0)
        return execSql(argv[2], argv[3]);
    if (argc >= 5 && std::strcmp(argv[1], "insert-astrand") == 0)
        return insertAstrand(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (argc >= 4 && std::strcmp(argv[1], "replace-person") == 0)
        return replacePerson(argv[2], std::atoi(argv[3]));
    std::fprintf(stderr, "usage: kad_sibling insert-person|hold-lock|hold-and-write|exec|insert-astrand|replace-person <db> [...]\n");
    return 1;
}
