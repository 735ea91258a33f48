// The statement both summary baselines run: the best single pass plain SQLite makes over a
// location's catches, with the best index the file has, reading the columns the summary
// reads and aggregating by area and species as it goes. ?1 is the location's key form.
#pragma once

namespace korv {

inline constexpr const char* kSummaryBaselineSql =
    "SELECT AREA_KEYFORM, SPECIES, SUM(-CAUGHT), SUM(-CAUGHT * AVG_SIZE), MIN(BIGGEST), MAX(-DATE), COUNT(*), "
    "SUM(DEPTH), SUM(AIR_TEMP), SUM(WATER_TEMP), SUM(BAROMETER), MAX(SKY), MAX(WIND_DIR), MAX(WIND_SPEED), "
    "MAX(WATER_COLOR), MAX(MONTH), MAX(TIME) FROM DTL WHERE LOCATION_KEYFORM = ?1 GROUP BY 1, 2";

}  // namespace korv
