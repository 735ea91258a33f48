// The log links its records by text, never by record number: a trip's records hold its
// location name and date, a catch names its species, method, tackle, bait and colour, a
// colour its bait type. This table is the one place those links are written down. Renames,
// a trip's move and its purge carry changes along them; a form opens the files a change
// reaches in its transaction; a delete counts what still names the entry; the check asks
// the files for names their table lacks and for trip records without a trip.
#pragma once

#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/records/data_files.h"

namespace korv {

// What a linking field names.
enum class Named { Location, Trip, Species, BaitType, BaitColour, Method, Tackle, Area };

// The record a name stands for: its file and the fields of its key (a second one or none).
struct NamedEntry {
  Named what;
  const Layout* file;
  std::array<int, 2> fields;
  const char* plural;     // "species", "areas": as the check names them
  const char* separator;  // between the two fields when the check shows a name
};

// One linking field (or pair): where it is, and what happens to it.
struct TextLink {
  Named names;
  const Layout* file;
  std::array<int, 2> fields;  // the second -1 when one field links
  // A rename of the named entry (a trip's move) is carried into it.
  bool carried = false;
  // The entry is in use while this names it: counted before a delete, and looked for in its
  // table by the check. Records that belong to another record are counted with it instead.
  bool counted = false;
  const char* one = nullptr;  // the records, as a count names them: "catch", "catches"
  const char* many = nullptr;

  // The fields that link, one or two.
  std::span<const int> linking() const { return {fields.data(), fields[1] < 0 ? 1u : 2u}; }
};

std::span<const TextLink> textLinks();
const NamedEntry& namedEntry(Named what);

// The links naming `what`, all of them or only those a rename is carried into.
std::vector<const TextLink*> linksTo(Named what, bool carriedOnly = false);

// The open file of `files` a link is in.
RecordFile& fileOf(DataFiles& files, const TextLink& link);

// The files a rename of `what` (a trip's move) writes, besides the entry's own.
std::vector<RecordFile*> filesCarrying(DataFiles& files, Named what);

// `values` in the link's fields (one value a field, in order): for a search or a rewrite.
std::vector<FieldValue> linkValues(const TextLink& link, std::initializer_list<FieldValue::Value> values);

// What a trip's records copy from its header (a pattern its season, a catch its month),
// for the file of `link`: kept equal when the trip moves.
std::vector<FieldValue> tripCopies(const TextLink& link, const HdrLogFile& trip);

// A layout's file name without its extension: "HDRLOG".
std::string_view fileStem(const Layout& layout);

}  // namespace korv
