// The ODBC layer against the real driver manager and the SQLite ODBC driver on temporary files.
#include "support/TestSupport.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/sql/OdbcDiagnostics.h"
#include "zoa/sql/OdbcStatement.h"
#include "zoa/sql/SqlTransaction.h"
#include "zoa/sql/ZOA_SqlInterface.h"

#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <future>
#include <limits>
#include <string>
#include <vector>

// Every fixture test begins with SetUp connecting sql to a new database file in its own temporary
// directory, so tables made by one test are not there for the next. A test asks the interface for
// a statement id, turns it into an OdbcStatement pointer, and then either prepares, binds and
// executes or runs text directly and fetches rows, with parameters and columns numbered from 1.
// dir is declared before sql and so destroyed after it, which keeps the directory there until the
// interface is gone. The plain tests at the end make their own objects, because they cover
// connections that fail and the functions that mask and build connection texts.
struct SqlIfFixture : ::testing::Test {
    norv::test::TempDir dir;
    ZOA_SqlInterface sql;

    void SetUp() override {
        // The preset text makes the later check for "" meaningful: a successful connect has to
        // clear the buffer, not merely leave it alone.
        char error[4096] = "untouched";
        // A fatal failure in SetUp keeps the test body from running, so no test works on an
        // unconnected interface.
        ASSERT_EQ(sql.ConnectEmbedded((dir / "test.db").c_str(), error, sizeof error), 1) << error;
        ASSERT_STREQ(error, "");
    }

    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    uint32_t NewStatement() {
        uint32_t id = 0;
        EXPECT_EQ(sql.CreateSqlStatement(&id), 1);
        return id;
    }

    // Uses a statement of its own, so a caller's prepared statement and its bindings are left
    // alone. The table name is pasted into the text because SQL takes no parameter for it. The
    // count starts at -1, which no table can give, so a read that stores nothing cannot pass for
    // an empty table.
    int64_t CountRows(const char* table) {
        norv::OdbcStatement* st = sql.GetSqlStatement(NewStatement());
        int64_t count = -1;
        EXPECT_TRUE(st->ExecuteDirect(std::string("SELECT COUNT(*) FROM ") + table)) << st->LastError();
        EXPECT_EQ(st->Fetch(), 1);
        EXPECT_TRUE(st->GetInt64(1, &count));
        return count;
    }
};

namespace {

// The loop overshoots and the resize cuts to exactly 5000 bytes, most likely within a line. That
// is more than the VARCHAR(4096) of the column it goes into; SQLite does not enforce that length,
// so the whole text must come back.
std::string sqlIfLongText() {
    std::string text;
    for (int i = 0; text.size() < 5000; ++i)
        text += "line " + std::to_string(i) + " with 'quotes' and \"doubles\"\n";
    text.resize(5000);
    return text;
}

} // namespace

TEST_F(SqlIfFixture, DetectsTheEmbeddedDatabase) {
    EXPECT_EQ(sql.IsConnected(), 1);
    EXPECT_STREQ(sql.GetDbmsName(), "SQLite");
    EXPECT_EQ(sql.GetServerType(), ZOA_SQL_SERVER_SQLITE);
    // Version and driver name depend on the installation, so they only have to be non-empty.
    EXPECT_NE(std::string(sql.GetDbmsVersion()), "");
    EXPECT_NE(std::string(sql.GetDriverName()), "");
}

TEST_F(SqlIfFixture, BoundValuesComeBackVerbatim) {
    // The table is new, so AUTOINCREMENT numbers the rows 1, 2, 3 and so on; row n of the vector
    // below gets id n + 1.
    ASSERT_EQ(
        sql.ExecuteQuery("CREATE TABLE y ( id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, t VARCHAR(4096), "
                         "b BLOB, i BIGINT, u BIGINT, d FLOAT )"),
        1);
    // Not UTF-8 as a whole: 0xff and 0xfe never occur in it, 0x80 stands without a lead byte, and
    // 0xc3 is followed by '(' instead of a continuation byte.
    const std::string invalidUtf8 = "caf\xc3\xa9 \xff\xfe\x80 \xc3(";
    // The length is given because the text starts with a zero byte; without it the string would be
    // empty.
    const std::string binary("\x00\x01\xff\x00 end", 8);
    struct Row {
        std::string text;
        std::string bytes;
        int64_t i;
        uint64_t u;
        double d;
    };
    // The numbers sit at the edges of their types. The unsigned maximum and 1ull << 63 are beyond
    // a signed 64-bit integer, the widest SQLite stores, and still have to read back as the same
    // unsigned values. The empty text and the empty bytes must stay distinct from the NULL row
    // added later.
    const std::vector<Row> rows = {
        {"it's \"quoted\" ''", "", 0, 0, 0.0},
        {"x'; DROP TABLE y;--", "x'; DROP TABLE y;--", std::numeric_limits<int64_t>::min(),
         std::numeric_limits<uint64_t>::max(), -1.5e300},
        {sqlIfLongText(), sqlIfLongText(), std::numeric_limits<int64_t>::max(), 0xFFFFFFFFull,
         3.141592653589793},
        {"Grüße, 日本語, \xf0\x9f\x98\x80", binary, -1, 1ull << 63, 1e-300},
        {invalidUtf8, invalidUtf8, 42, 42, -0.0},
        {"", binary, 7, 7, 2.5},
    };
    norv::OdbcStatement* insert = sql.GetSqlStatement(NewStatement());
    ASSERT_TRUE(insert->Prepare("INSERT INTO y ( t, b, i, u, d ) VALUES ( ?, ?, ?, ?, ? )"))
        << insert->LastError();
    uint64_t lastId = 0;
    // One prepared statement serves every row, and all five parameters are bound again on each
    // pass, so nothing of the previous row is left in them.
    for (size_t n = 0; n < rows.size(); ++n) {
        insert->BindText(1, rows[n].text);
        insert->BindBytes(2, rows[n].bytes);
        insert->BindInt64(3, rows[n].i);
        insert->BindUInt64(4, rows[n].u);
        insert->BindDouble(5, rows[n].d);
        ASSERT_TRUE(insert->Execute()) << insert->LastError();
        EXPECT_EQ(insert->RowCount(), 1);
        ASSERT_EQ(sql.GetLastInsertId(&lastId), 1);
        EXPECT_EQ(lastId, n + 1);
    }
    // A NULL in every column.
    insert->BindNull(1);
    insert->BindNull(2);
    insert->BindNull(3);
    insert->BindNull(4);
    insert->BindNull(5);
    ASSERT_TRUE(insert->Execute()) << insert->LastError();

    EXPECT_EQ(sql.IsTableExists("y"), 1);
    // Collects the values that were bound, not the ones read back, for the exact comparison at the
    // end of the test.
    std::vector<double> storedDoubles;
    norv::OdbcStatement* select = sql.GetSqlStatement(NewStatement());
    ASSERT_TRUE(select->ExecuteDirect("SELECT id, t, b, i, u, d FROM y ORDER BY id")) << select->LastError();
    for (size_t n = 0; n < rows.size(); ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(select->Fetch(), 1) << select->LastError();
        uint32_t id = 0;
        std::string text, bytes;
        int64_t i = 0;
        uint64_t u = 0;
        double d = 0;
        // Starts as true so that GetText has to write false, also for the row whose text is empty.
        bool isNull = true;
        ASSERT_TRUE(select->GetUInt32(1, &id));
        ASSERT_TRUE(select->GetText(2, &text, &isNull)) << select->LastError();
        EXPECT_FALSE(isNull);
        ASSERT_TRUE(select->GetBytes(3, &bytes)) << select->LastError();
        ASSERT_TRUE(select->GetInt64(4, &i));
        ASSERT_TRUE(select->GetUInt64(5, &u));
        ASSERT_TRUE(select->GetDouble(6, &d));
        EXPECT_EQ(id, n + 1);
        EXPECT_EQ(text, rows[n].text);
        EXPECT_EQ(bytes, rows[n].bytes);
        EXPECT_EQ(i, rows[n].i);
        EXPECT_EQ(u, rows[n].u);
        // The driver reads a double through 15 significant digits; the stored value is exact.
        EXPECT_NEAR(d, rows[n].d, std::abs(rows[n].d) * 1e-14);
        storedDoubles.push_back(rows[n].d);
    }
    ASSERT_EQ(select->Fetch(), 1);
    // Non-empty starting values show that reading a NULL resets the output: text must become ""
    // and i must become 0.
    std::string text = "x";
    int64_t i = 5;
    bool isNull = false;
    uint32_t nullRowId = 0;
    ASSERT_TRUE(select->GetUInt32(1, &nullRowId));
    ASSERT_TRUE(select->GetText(2, &text, &isNull));
    EXPECT_TRUE(isNull);
    EXPECT_EQ(text, "");
    std::string bytes;
    ASSERT_TRUE(select->GetBytes(3, &bytes, &isNull));
    EXPECT_TRUE(isNull);
    ASSERT_TRUE(select->GetInt64(4, &i, &isNull));
    EXPECT_TRUE(isNull);
    EXPECT_EQ(i, 0);
    // Fetch gives 1 for a row and 0 after the last one.
    EXPECT_EQ(select->Fetch(), 0);

    // quote() renders a REAL so that it reads back to the same bits.
    ASSERT_TRUE(select->ExecuteDirect("SELECT quote(d) FROM y WHERE d IS NOT NULL ORDER BY id"));
    // The query leaves out the NULL row and keeps the id order, so its rows match storedDoubles
    // one to one.
    for (double expected : storedDoubles) {
        ASSERT_EQ(select->Fetch(), 1);
        std::string text;
        ASSERT_TRUE(select->GetText(1, &text));
        double value = 0;
        // from_chars ignores the locale and rounds to the nearest double, so parsing adds no error
        // of its own. As -0.0 == 0.0, the row bound with -0.0 passes with either sign of zero.
        std::from_chars(text.data(), text.data() + text.size(), value);
        EXPECT_EQ(value, expected) << text;
    }
}

TEST_F(SqlIfFixture, FailedStatementInTransactionRollsBackEverything) {
    ASSERT_EQ(
        sql.ExecuteQuery("CREATE TABLE t ( id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(64) NOT NULL )"), 1);
    norv::OdbcStatement* insert = sql.GetSqlStatement(NewStatement());
    ASSERT_TRUE(insert->Prepare("INSERT INTO t ( id, name ) VALUES ( ?, ? )"));
    // Binds both parameters on every call, so a call after a failed one does not reuse its values.
    // A null name becomes an SQL NULL, which is how the NOT NULL constraint is provoked.
    auto insertRow = [&](int32_t id, const char* name) {
        insert->BindInt32(1, id);
        if (name)
            insert->BindText(2, name);
        else
            insert->BindNull(2);
        return insert->Execute();
    };
    {
        // The braces decide when the transaction object is destroyed, and the rows are counted
        // only after that. Rows 1 and 2 were inserted successfully, so a count of 0 shows that
        // they were undone too.
        norv::SqlTransaction transaction(&sql);
        ASSERT_TRUE(transaction.IsOpen());
        ASSERT_TRUE(insertRow(1, "one"));
        ASSERT_TRUE(insertRow(2, "two"));
        EXPECT_FALSE(insertRow(2, "again")); // duplicate key
        EXPECT_NE(insert->LastError(), "");
        EXPECT_FALSE(insertRow(3, nullptr)); // NOT NULL
    }                                        // not committed: rolled back
    EXPECT_EQ(CountRows("t"), 0);

    {
        norv::SqlTransaction transaction(&sql);
        // Ids 1 and 2 can be used again only because the first block left no trace of them;
        // otherwise this would be a duplicate key.
        ASSERT_TRUE(insertRow(1, "one"));
        ASSERT_TRUE(insertRow(2, "two"));
        EXPECT_TRUE(transaction.Commit());
    }
    EXPECT_EQ(CountRows("t"), 2);

    // Back in auto-commit: a row stays without a transaction.
    ASSERT_TRUE(insertRow(3, "three"));
    norv::ReportCapture capture;
    // With nothing open, a rollback returns 0 and logs a message. It must not touch row 3, so the
    // count is the two committed rows plus this one.
    EXPECT_EQ(sql.RollbackTransaction(), 0);
    EXPECT_TRUE(capture.Contains("no transaction is open", 5));
    EXPECT_EQ(CountRows("t"), 3);
}

// Two writers of one database file, each reading before it writes, as a report save does. The
// second waits for the first to commit instead of failing at once with "database is locked".
TEST_F(SqlIfFixture, ASecondWriterWaitsForTheFirst) {
    ASSERT_EQ(sql.ExecuteQuery("CREATE TABLE w ( id INTEGER NOT NULL PRIMARY KEY )"), 1);
    // One transaction that reads the table and adds a row; "" or what failed.
    auto write = [](ZOA_SqlInterface* db, int32_t id, const std::function<void()>& beforeCommit) {
        uint32_t statementId = 0;
        if (!db->CreateSqlStatement(&statementId)) return std::string("no statement");
        norv::OdbcStatement* st = db->GetSqlStatement(statementId);
        // Opened before the read, so that the SELECT and the INSERT belong to one transaction.
        // Each early return below destroys it uncommitted.
        norv::SqlTransaction transaction(db);
        if (!transaction.IsOpen()) return "begin: " + db->GetFirstError();
        // The cursor is closed here because the same statement is prepared for the INSERT next.
        if (!st->ExecuteDirect("SELECT COUNT(*) FROM w") || st->Fetch() != 1 || !st->CloseCursor())
            return "read: " + st->LastError();
        if (!st->Prepare("INSERT INTO w ( id ) VALUES ( ? )")) return "prepare: " + st->LastError();
        st->BindInt32(1, id);
        if (!st->Execute()) return "write: " + st->LastError();
        // Called after the INSERT has run and before the commit, the moment at which this
        // connection holds the write lock. The second writer passes nullptr, which makes an empty
        // function that is skipped.
        if (beforeCommit) beforeCommit();
        return transaction.Commit() ? std::string() : "commit: " + db->GetFirstError();
    };
    // The second gives up after 10 s, so that two writers that wait for each other fail soon.
    ZOA_SqlInterface other;
    char error[4096] = "";
    const std::string source = "DRIVER=SQLite3;Database=" + (dir / "test.db") + ";Timeout=10000;";
    ASSERT_EQ(other.Connect(source.c_str(), "", "", error, sizeof error), 1) << error;
    ASSERT_EQ(other.GetServerType(), ZOA_SQL_SERVER_SQLITE);
    // Declared after other, so it is destroyed first. The destructor of a future from std::async
    // waits for its task, which keeps other alive as long as the thread uses it.
    std::future<std::string> second;
    const std::string first = write(&sql, 1, [&] {
        // launch::async forces a real thread. A deferred task would not start by itself, and
        // wait_for would report deferred instead of timeout.
        second = std::async(std::launch::async, [&] { return write(&other, 2, nullptr); });
        // While the first holds its write lock the second can only wait.
        EXPECT_EQ(second.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    });
    EXPECT_EQ(first, "");
    EXPECT_EQ(second.get(), "");
    EXPECT_EQ(CountRows("w"), 2);
}

TEST_F(SqlIfFixture, ReadsCheckRangesAndStatementsCheckParameters) {
    ASSERT_EQ(sql.ExecuteQuery("CREATE TABLE n ( v BIGINT, ts DATETIME )"), 1);
    norv::OdbcStatement* st = sql.GetSqlStatement(NewStatement());
    ASSERT_TRUE(st->Prepare("INSERT INTO n ( v, ts ) VALUES ( ?, ? )"));
    st->BindInt64(1, -1);
    EXPECT_FALSE(st->Execute()); // parameter 2 missing
    EXPECT_NE(st->LastError().find("parameter 2"), std::string::npos);
    // Only the missing parameter is added: the -1 bound before the refused Execute is still in
    // place and is stored now.
    st->BindTimestamp(2, norv::SqlTimestamp{2003, 7, 15, 9, 5, 0});
    ASSERT_TRUE(st->Execute()) << st->LastError();
    st->BindUInt32(1, 0xFFFFFFFFu);
    st->BindNull(2);
    ASSERT_TRUE(st->Execute());

    // The order by v fixes which row comes first: -1, then 4294967295.
    ASSERT_TRUE(st->ExecuteDirect("SELECT v, ts FROM n ORDER BY v"));
    ASSERT_EQ(st->Fetch(), 1);
    uint32_t u = 7;
    EXPECT_FALSE(st->GetUInt32(1, &u)); // -1 is no unsigned 32-bit value
    norv::SqlTimestamp ts;
    ASSERT_TRUE(st->GetTimestamp(2, &ts)) << st->LastError();
    EXPECT_EQ(ts.year, 2003);
    EXPECT_EQ(ts.month, 7u);
    EXPECT_EQ(ts.day, 15u);
    EXPECT_EQ(ts.hour, 9u);
    EXPECT_EQ(ts.minute, 5u);
    EXPECT_EQ(ts.second, 0u);
    ASSERT_EQ(st->Fetch(), 1);
    int32_t i = 7;
    EXPECT_FALSE(st->GetInt32(1, &i)); // 4294967295 does not fit
    EXPECT_EQ(st->Fetch(), 0);

    // Statement ids: unknown ids fail quietly, known ones run text and report their errors.
    uint32_t id = NewStatement();
    // The text itself is valid SQL, so the 0 can only come from the id.
    EXPECT_EQ(sql.ExecuteSqlStatement(id + 100, "SELECT 1"), 0);
    norv::ReportCapture capture;
    EXPECT_EQ(sql.ExecuteSqlStatement(id, "SELEC nonsense"), 0);
    // The failed call above leaves its errors with the statement, and this call writes them to the
    // log.
    sql.ReportSqlErrors(id);
    EXPECT_TRUE(capture.Contains("ZOA_SqlInterface::ReportSqlErrors: [", 5));
    sql.SetReportErrors(0);
    // Emptied first, so that the count of 0 below covers just the two calls made with reporting
    // off.
    capture.Clear();
    sql.ReportSqlErrors(id);
    EXPECT_EQ(sql.ExecuteQuery("SELEC nonsense"), 0);
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(sql.DeleteSqlStatement(id), 1);
    EXPECT_EQ(sql.DeleteSqlStatement(id), 0);
    EXPECT_EQ(sql.GetSqlStatement(id), nullptr);
}

TEST_F(SqlIfFixture, TableNamesAreComparedExactly) {
    ASSERT_EQ(sql.ExecuteQuery("CREATE TABLE rp_1_sets ( id INTEGER )"), 1);
    EXPECT_EQ(sql.IsTableExists("rp_1_sets"), 1);
    // Letter case is ignored, as SQLite does for table names.
    EXPECT_EQ(sql.IsTableExists("RP_1_SETS"), 1);
    EXPECT_EQ(sql.IsTableExists("rpx1xsets"), 0); // '_' is no wildcard here
    EXPECT_EQ(sql.IsTableExists("rp_1_set"), 0);
    EXPECT_EQ(sql.IsTableExists(""), 0);

    EXPECT_EQ(ZOA_SqlInterface::IsPlainIdentifier("rp_12_files"), 1);
    EXPECT_EQ(ZOA_SqlInterface::IsPlainIdentifier(std::string(130, 'a').c_str()), 1);
    // Together with the check above this marks the limit: 130 characters pass, 131 do not. The
    // string has a name because the list below holds only pointers, and a temporary could be gone
    // before the loop body reads it.
    const std::string tooLong(131, 'a');
    for (const char* bad : {"", "1abc", "a b", "a;b", "t\xc3\xa9", "y;--", "x'", tooLong.c_str()})
        EXPECT_EQ(ZOA_SqlInterface::IsPlainIdentifier(bad), 0) << bad;
}

TEST(SqlInterface, FailedConnectionsGiveClearTextsWithoutThePassword) {
    norv::test::TempDir dir;
    // Given to Connect as the password argument and, in two cases, also inside the connection
    // text, once plain and once in braces. Neither way may bring it into an error text.
    const std::string secret = "s3cret-Pa55";
    struct Case {
        std::string source;
        const char* expected; // a part of the error text
    };
    const std::vector<Case> cases = {
        {"NoSuchDataSource", "Data source name not found"},
        {"DRIVER={No Such Driver};Database=x;PWD=" + secret + ";", "Can't open lib"},
        {"DRIVER=SQLite3;Database=" + dir.path() + "/missing/dir/x.db;PWD={" + secret + "}", "["},
        {"", "no ODBC data source given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        norv::ReportCapture capture;
        ZOA_SqlInterface sql;
        char error[4096] = "";
        EXPECT_EQ(sql.Connect(c.source.c_str(), "someone", secret.c_str(), error, sizeof error), 0);
        EXPECT_EQ(sql.IsConnected(), 0);
        EXPECT_NE(std::string(error).find(c.expected), std::string::npos) << error;
        EXPECT_EQ(std::string(error).find(secret), std::string::npos) << error;
        // Without an error buffer the same text goes to the log, masked as well.
        EXPECT_EQ(sql.Connect(c.source.c_str(), "someone", secret.c_str(), nullptr, 0), 0);
        // The capture is new for each case, so a count of 1 after both calls means that the call
        // with a buffer logged nothing.
        ASSERT_EQ(capture.Count(), 1u);
        for (const auto& line : capture.Lines())
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    }

    // The embedded database names its file, never an ODBC data source.
    {
        ZOA_SqlInterface sql;
        char error[4096] = "";
        const std::string file = dir.path() + "/missing/dir/norvale.db";
        EXPECT_EQ(sql.ConnectEmbedded(file.c_str(), error, sizeof error), 0);
        // rfind with position 0 can match only at the start, so this is a test for a prefix.
        EXPECT_EQ(std::string(error).rfind("cannot open the report database " + file + ": [", 0), 0u)
            << error;
        EXPECT_EQ(std::string(error).find("data source"), std::string::npos) << error;
        // The same object connects after a failed attempt, so a failure leaves it usable.
        ASSERT_EQ(sql.ConnectEmbedded((dir / "here.db").c_str(), error, sizeof error), 1) << error;
        EXPECT_EQ(sql.GetDatabaseName(), dir / "here.db");
    }

    ZOA_SqlInterface sql;
    char error[16] = "";
    EXPECT_EQ(sql.ConnectEmbedded("/tmp/a;b.db", error, sizeof error), 0);
    // The message is longer than the buffer: 15 characters are kept and the 16th byte is the
    // terminator.
    EXPECT_EQ(std::strlen(error), sizeof error - 1); // bounded and terminated
}

TEST(SqlInterface, MasksPasswordsInTexts) {
    // A key counts in any letter case but only as a whole, and only with '=' after it. A plain
    // value ends at ';' or a line break. A braced one may contain ';' and ends at a single '}', as
    // "}}" stands for one brace: {a;b}}c} is masked as a unit. Without a closing brace the rest of
    // the text is masked.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"DRIVER=x;PWD=abc;UID=u", "DRIVER=x;PWD=***;UID=u"},
        {"Password = {a;b}}c};X=1", "Password = ***;X=1"},
        {"pwd={unterminated;rest", "pwd=***"},
        {"uid=me;pWd=x", "uid=me;pWd=***"},
        {"password authentication failed", "password authentication failed"},
        {"MyPWD=kept;PWDX=kept", "MyPWD=kept;PWDX=kept"},
        {"line PWD=a\nnext", "line PWD=***\nnext"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(norv::MaskSecrets(c.in), c.out) << c.in;
    EXPECT_EQ(norv::MaskSecrets("user hunter22 said hunter22", "hunter22"), "user *** said ***");
    EXPECT_EQ(norv::MaskSecrets("abc", "abc"), "abc"); // too short to hunt for

    std::string connection = "DRIVER=x";
    // Adds the missing ';' first, then puts the value in braces and doubles its '}', so a;b}c
    // becomes {a;b}}c}.
    norv::AppendConnectionAttribute(connection, "PWD", "a;b}c");
    EXPECT_EQ(connection, "DRIVER=x;PWD={a;b}}c};");
    EXPECT_TRUE(norv::HasConnectionAttribute(connection, "pwd"));
    EXPECT_FALSE(norv::HasConnectionAttribute(connection, "UID"));
    // UID= stands inside the braces here and is part of the DRIVER value, not a key.
    EXPECT_FALSE(norv::HasConnectionAttribute("DRIVER={UID=x};X=1", "UID"));
}
