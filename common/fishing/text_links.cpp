/*
 * Keeps two constant tables, one of the entries that can be named and one of the fields that name
 * them, and answers questions from them. Links are picked by the kind of entry they name. A picked
 * link is then matched to an open record file through its layout, and its fields are paired with
 * values for a search or rewrite. The tables never change, so pointers and references to their
 * rows stay good for the whole run.
 */
#include "common/fishing/text_links.h"

#include <algorithm>
#include <cassert>

namespace korv {
namespace {

using HDR = HdrLogFile::F;
using DTL = DtlLogFile::F;
using REM = RemLogFile::F;
using PAT = PatternsFile::F;
using HOT = HotelsFile::F;
using ARE = AreasFile::F;
using COL = ColorsFile::F;

// Layouts are matched by address in fileOf and tripCopies, so a link must point at the very object
// its record file reports, not at an equal copy.
constexpr const Layout* kLocations = &layouts::location::layout;
constexpr const Layout* kTrips = &layouts::hdrlog::layout;
constexpr const Layout* kCatches = &layouts::dtllog::layout;
constexpr const Layout* kRemarks = &layouts::remlog::layout;
constexpr const Layout* kPatterns = &layouts::patterns::layout;
constexpr const Layout* kHotels = &layouts::hotels::layout;
constexpr const Layout* kAreas = &layouts::areas::layout;
constexpr const Layout* kColours = &layouts::colors::layout;

// namedEntry asserts that it finds a row, so a value added to Named needs one here.
const NamedEntry kEntries[] = {
    {Named::Location, kLocations, {LocationFile::F::NAME, -1}, "locations", ""},
    {Named::Trip, kTrips, {HDR::LOCATION, HDR::DATE}, "trips", " "},
    {Named::Species, &layouts::fish::layout, {FishFile::F::ABBREV, -1}, "species", ""},
    {Named::BaitType, &layouts::bait::layout, {BaitFile::F::TYPE, -1}, "baits", ""},
    {Named::BaitColour, kColours, {COL::BAIT, COL::COLOR}, "bait colours", " "},
    {Named::Method, &layouts::methods::layout, {MethodsFile::F::METHOD, -1}, "methods", ""},
    {Named::Tackle, &layouts::tackle::layout, {TackleFile::F::DESCRIPTION, -1}, "tackle", ""},
    {Named::Area, kAreas, {ARE::LOCATION, ARE::AREA}, "areas", ": "},
};

// Deleting a location, a bait type or any other entry leaves the records that name it as
// they are (they keep the name); only a trip's delete purges its own records.
const TextLink kLinks[] = {
    {Named::Location, kTrips, {HDR::LOCATION, -1}, true, true, "trip", "trips"},
    {Named::Location, kHotels, {HOT::LOCATION, -1}, true, true, "place to stay", "places to stay"},
    {Named::Location, kAreas, {ARE::LOCATION, -1}, true, true, "area", "areas"},
    {Named::Location, kRemarks, {REM::LOCATION, -1}, true},
    {Named::Location, kPatterns, {PAT::LOCATION, -1}, true},
    {Named::Location, kCatches, {DTL::LOCATION, -1}, true},
    {Named::Trip, kRemarks, {REM::LOCATION, REM::DATE}, true, false, "remark", "remarks"},
    {Named::Trip, kPatterns, {PAT::LOCATION, PAT::DATE}, true, false, "pattern", "patterns"},
    {Named::Trip, kCatches, {DTL::LOCATION, DTL::DATE}, true, false, "catch", "catches"},
    {Named::Species, kTrips, {HDR::BIGGEST_SPECIES, -1}, true},
    {Named::Species, kCatches, {DTL::SPECIES, -1}, true, true, "catch", "catches"},
    {Named::Species, kPatterns, {PAT::SPECIES, -1}, true, true, "pattern", "patterns"},
    {Named::BaitType, kColours, {COL::BAIT, -1}, true},
    {Named::BaitType, kCatches, {DTL::BAIT, -1}, false, true, "catch", "catches"},
    {Named::BaitColour, kCatches, {DTL::BAIT, DTL::BAIT_COLOR}, false, true, "catch", "catches"},
    {Named::Method, kCatches, {DTL::METHOD, -1}, false, true, "catch", "catches"},
    {Named::Tackle, kCatches, {DTL::TACKLE, -1}, false, true, "catch", "catches"},
    {Named::Area, kCatches, {DTL::LOCATION, DTL::AREA}, false, true, "catch", "catches"},
};

struct TripCopy {
  const Layout* file;
  int field;
};
const TripCopy kTripSeason{kPatterns, PAT::SEASON};
const TripCopy kTripMonth{kCatches, DTL::MONTH};

}  // namespace

std::span<const TextLink> textLinks() { return kLinks; }

const NamedEntry& namedEntry(Named what) {
  const auto* entry = std::find_if(std::begin(kEntries), std::end(kEntries), [what](const NamedEntry& e) { return e.what == what; });
  assert(entry != std::end(kEntries));
  return *entry;
}

// Rows come back in table order. For BaitType, carriedOnly leaves just the link in the colours
// file; without it the link in the catches follows.
std::vector<const TextLink*> linksTo(Named what, bool carriedOnly) {
  std::vector<const TextLink*> links;
  for (const TextLink& link : kLinks) {
    if (link.names == what && (link.carried || !carriedOnly)) links.push_back(&link);
  }
  return links;
}

RecordFile& fileOf(DataFiles& files, const TextLink& link) {
  for (RecordFile* file : files.all()) {
    if (&file->layout() == link.file) return *file;
  }
  assert(false && "every linked file is one of the twelve");
  return files.DTL;
}

// A file is listed once however many carried links lie in it. A species gives trips, catches and
// patterns, in that order.
std::vector<RecordFile*> filesCarrying(DataFiles& files, Named what) {
  std::vector<RecordFile*> carrying;
  for (const TextLink* link : linksTo(what, true)) {
    RecordFile* file = &fileOf(files, *link);
    if (std::find(carrying.begin(), carrying.end(), file) == carrying.end()) carrying.push_back(file);
  }
  return carrying;
}

// Values pair with the linking fields from the first on, and fewer values than fields are
// accepted: a trip link given just a location yields one condition, on the location alone.
std::vector<FieldValue> linkValues(const TextLink& link, std::initializer_list<FieldValue::Value> values) {
  std::vector<FieldValue> where;
  size_t i = 0;
  for (const FieldValue::Value& value : values) {
    assert(i < link.linking().size());
    // The zero only serves to construct the element with its field number; the real value,
    // whatever type it holds, replaces it at once.
    FieldValue each(link.linking()[i++], int64_t{0});
    each.value = value;
    where.push_back(std::move(each));
  }
  return where;
}

// The link's file alone decides, not what the link names: patterns get the season, catches the
// month, and a link into any other file gives an empty list.
std::vector<FieldValue> tripCopies(const TextLink& link, const HdrLogFile& trip) {
  std::vector<FieldValue> copies;
  if (link.file == kTripSeason.file) copies.emplace_back(kTripSeason.field, trip.SEASON.value());
  if (link.file == kTripMonth.file) copies.emplace_back(kTripMonth.field, trip.MONTH.value());
  return copies;
}

// A name without a dot comes back whole, because substr stops at the end when find gives npos.
std::string_view fileStem(const Layout& layout) { return layout.fileName.substr(0, layout.fileName.find('.')); }

}  // namespace korv
