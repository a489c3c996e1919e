// Small helpers over SQLite statements for the preferences database: a
// statement that finalizes itself (or, borrowed from a connection's kept
// statements, is put back ready for its next use), binding of engine strings
// and byte strings.
// Depends on: cv/str.h, SQLite.
#pragma once

#include "cv/str.h"

#include <sqlite3.h>
#include <string>

namespace ZI50 {

class TSqlStatement
{
public:
    TSqlStatement(sqlite3* db, const char* sql) : mStmt(nullptr)
    {
        mRc = db ? sqlite3_prepare_v2(db, sql, -1, &mStmt, nullptr) : SQLITE_MISUSE;
    }
    // Borrows a statement prepared earlier (null with the result of preparing
    // when that failed); the owner finalizes it.
    TSqlStatement(sqlite3_stmt* kept, int rc) : mStmt(kept), mRc(rc), mKept(true) {}
    ~TSqlStatement()
    {
        if (!mKept)
            sqlite3_finalize(mStmt);
        else
            Reset();  // a statement left stepping would hold a read transaction
    }
    TSqlStatement(const TSqlStatement&) = delete;
    TSqlStatement& operator=(const TSqlStatement&) = delete;

    bool Ok() const { return mStmt != nullptr; }
    // The result of preparing (SQLITE_OK when it worked).
    int PrepareResult() const { return mRc; }
    sqlite3_stmt* Get() const { return mStmt; }

    void Bind(int i, long long v) { sqlite3_bind_int64(mStmt, i, v); }
    void Bind(int i, const str& text) { sqlite3_bind_text(mStmt, i, text.get_utf8(), text.bytes(), SQLITE_TRANSIENT); }
    void Bind(int i, const char* text) { sqlite3_bind_text(mStmt, i, text, -1, SQLITE_TRANSIENT); }
    void BindBlob(int i, const std::string& bytes)
    {
        sqlite3_bind_blob(mStmt, i, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return mStmt ? sqlite3_step(mStmt) : mRc; }
    // Ready to run again, every parameter back to NULL.
    void Reset()
    {
        if (!mStmt)
            return;
        sqlite3_reset(mStmt);
        sqlite3_clear_bindings(mStmt);
    }

    long long Int(int col) const { return sqlite3_column_int64(mStmt, col); }
    std::string Bytes(int col) const
    {
        const void* p = sqlite3_column_blob(mStmt, col);
        int n = sqlite3_column_bytes(mStmt, col);
        return std::string(p ? static_cast<const char*>(p) : "", size_t(n));
    }
    str Text(int col) const
    {
        const unsigned char* p = sqlite3_column_text(mStmt, col);
        return p ? str(reinterpret_cast<const char*>(p), size_t(sqlite3_column_bytes(mStmt, col))) : str();
    }

private:
    sqlite3_stmt* mStmt;
    int mRc;
    bool mKept = false;
};

} // namespace ZI50
