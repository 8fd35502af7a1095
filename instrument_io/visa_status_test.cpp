/*
 * Checks statusText against exact expected texts for a spread of codes and checks the fallback for
 * codes without a row. It also walks the whole table through visaStatusTable and visaStatusCount
 * to check each row's sign, prefix, uniqueness, description and lookup.
 */
#include "instrument_io/visa_status.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace tolvane {
namespace {

struct StatusCase {
    ViStatus status;
    const char* text;
};

TEST(VisaStatusTest, NamesAStatusByItsNameAndNumber) {
    // The expected numbers are written out here, so a constant whose value differs from them, or a
    // row that names it wrongly, fails this test.
    const StatusCase cases[] = {
        {VI_SUCCESS, "VI_SUCCESS (0x00000000)"},
        {VI_SUCCESS_MAX_CNT, "VI_SUCCESS_MAX_CNT (0x3FFF0006)"},
        {VI_SUCCESS_DEV_NPRESENT, "VI_SUCCESS_DEV_NPRESENT (0x3FFF007D)"},
        {VI_ERROR_TMO, "VI_ERROR_TMO (0xBFFF0015)"},
        {VI_ERROR_INV_OBJECT, "VI_ERROR_INV_OBJECT (0xBFFF000E)"},
        {VI_ERROR_USER_BUF, "VI_ERROR_USER_BUF (0xBFFF0071)"},
        {VI_ERROR_RSRC_BUSY, "VI_ERROR_RSRC_BUSY (0xBFFF0072)"},
        {VI_ERROR_INV_MODE, "VI_ERROR_INV_MODE (0xBFFF0091)"},
        {VI_ERROR_CONN_LOST, "VI_ERROR_CONN_LOST (0xBFFF00A6)"},
        {VI_WARN_NULL_OBJECT, "VI_WARN_NULL_OBJECT (0x3FFF0082)"},
        {VI_SUCCESS_NESTED_SHARED, "VI_SUCCESS_NESTED_SHARED (0x3FFF0099)"},
        {VI_SUCCESS_NESTED_EXCLUSIVE, "VI_SUCCESS_NESTED_EXCLUSIVE (0x3FFF009A)"},
        {VI_ERROR_RSRC_LOCKED, "VI_ERROR_RSRC_LOCKED (0xBFFF000F)"},
        {VI_ERROR_INV_LOCK_TYPE, "VI_ERROR_INV_LOCK_TYPE (0xBFFF0020)"},
        {VI_ERROR_INV_ACCESS_KEY, "VI_ERROR_INV_ACCESS_KEY (0xBFFF0021)"},
        {VI_ERROR_HNDLR_NINSTALLED, "VI_ERROR_HNDLR_NINSTALLED (0xBFFF0028)"},
        {VI_ERROR_INV_HNDLR_REF, "VI_ERROR_INV_HNDLR_REF (0xBFFF0029)"},
        {VI_ERROR_NSUP_OPER, "VI_ERROR_NSUP_OPER (0xBFFF0067)"},
        {VI_ERROR_SESN_NLOCKED, "VI_ERROR_SESN_NLOCKED (0xBFFF009C)"},
    };
    for (const StatusCase& c : cases) {
        EXPECT_EQ(statusText(c.status), c.text);
    }
}

TEST(VisaStatusTest, AnUnknownCodeIsMarkedUnknownWithItsNumber) {
    EXPECT_EQ(statusText(visaStatus(0xBFFF0FFFU)), "unknown VISA status (0xBFFF0FFF)");
    // A small positive code shows the zero padding to eight digits.
    EXPECT_EQ(statusText(1), "unknown VISA status (0x00000001)");
    EXPECT_EQ(findVisaStatus(visaStatus(0xBFFF0FFFU)), nullptr);
}

// The name of each row says its kind, which the sign of its value must agree with, and no
// value is named twice: a wrong digit in a value shows here or in the names above.
TEST(VisaStatusTest, EveryRowIsConsistentAndEveryValueNamedOnce) {
    std::set<ViStatus> values;
    for (std::size_t i = 0; i < visaStatusCount(); ++i) {
        const VisaStatusRow& row = visaStatusTable()[i];
        const std::string name = row.name;
        SCOPED_TRACE(name);
        // insert reports false for a value already seen, so a duplicate value fails here.
        EXPECT_TRUE(values.insert(row.value).second);
        // rfind with start position 0 matches only at the front, which makes it a starts-with
        // test.
        if (name.rfind("VI_ERROR_", 0) == 0) {
            EXPECT_LT(row.value, 0);
            EXPECT_EQ(static_cast<std::uint32_t>(row.value) & 0xFFFF0000U, 0xBFFF0000U);
        } else if (name.rfind("VI_WARN_", 0) == 0 || name.rfind("VI_SUCCESS_", 0) == 0) {
            EXPECT_EQ(static_cast<std::uint32_t>(row.value) & 0xFFFF0000U, 0x3FFF0000U);
        } else {
            // "VI_SUCCESS" does not start with "VI_SUCCESS_", so it reaches this branch and must
            // be zero; any other name reaching here fails.
            EXPECT_EQ(name, "VI_SUCCESS");
            EXPECT_EQ(row.value, 0);
        }
        const std::size_t length = std::strlen(row.description);
        // ASSERT ends the test on an empty description, so the index below never reads before the
        // start of the string.
        ASSERT_GT(length, 0U);
        EXPECT_EQ(row.description[length - 1], '.');
        // Comparing addresses checks that the lookup lands on this very row, not merely on a row
        // with the same value.
        EXPECT_EQ(findVisaStatus(row.value), &row);
    }
}

}  // namespace
}  // namespace tolvane
