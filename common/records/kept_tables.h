// The tables a data file keeps beside its records, as the full-text index of the words is
// kept: made with the file, checked when it opens, made again by the rebuild of its keys and
// after a load, and marked out of step by triggers inside every writing transaction,
// whoever writes (a plain sqlite3 shell too). What they hold is worked out by the code that
// keeps them (common/fishing/catch_totals.h); the triggers only say where it is stale.
//
// DTLLOG.DAT keeps the catch totals of every location's months:
//   DTL_SLICES       one row per location (key form) and month that has catches: DIRTY 1 when
//                    a catch of it was changed or deleted since its totals were made (or
//                    the moon of one of its trips changed, or too many were added); 2 when
//                    catches were only added, each listed in
//   DTL_ADDED        (location key form, month, record)
//   DTL_TOTALS       per month, analysis kind (T, A, M, B), species and ranked value: the
//                    figures of the summary's rows and the conditions of their catches
//   DTL_TOTAL_TEXTS  per month, kind, species and value: fish by sky (S), water colour (C)
//                    and trip moon (M)
//   DTL_TOTAL_BEST   per month, kind and species: the biggest fish by the summary's order
//   DTL_TRIP_MOONS   the moon of each trip (location key form, date as stored) the totals
//                    counted its catches under; changing one marks the months of its catches
//   DTL_MOON_STAMPS  per location: the stamp of HDRLOG.DAT's moons DTL_TRIP_MOONS agrees with
// HDRLOG.DAT keeps
//   HDR_MOON_STAMPS  per location, a number that moves on by one with every trip added,
//                    deleted, moved or given another moon; each run of stamps starts at
//                    random (ORIGIN), so that another file's or run's stamp does not pass for
//                    this one's
//   HDR_MOON_CHANGES per location and trip date: the stamp of the date's latest change, so
//                    that the trips changed since a stamp of the same run are those listed
//                    after it
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/records/layout.h"

namespace korv::schema {

struct KeptPart {
  enum Kind { Table, Index, Trigger };
  Kind kind;
  std::string name;
  std::string sql;  // as sqlite_master holds it
};

// The kept tables of a layout with their indexes and triggers, in the order they are made.
std::vector<KeptPart> keptSchema(const Layout& layout);
std::string createKept(const Layout& layout);
std::string dropKept(const Layout& layout);
// Only the triggers (a load appends records without marking anything; its end makes all afresh).
std::string dropKeptTriggers(const Layout& layout);
// After the kept tables were made anew beside records already there: every month of the
// catches marked stale, every location's moons given a fresh run of stamps.
std::string fillKept(const Layout& layout);
// Every month of the catches marked stale, in an empty DTL_SLICES; `schema` "" or, for a
// statement run by RecordFile::kept, "@.".
std::string markEveryMonthStale(std::string_view schema);

}  // namespace korv::schema
