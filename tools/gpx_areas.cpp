/*
 * Reads the waypoints of a GPX document and adds them as area records to one location already on
 * file. The XML is scanned by plain text search rather than a parser: each waypoint's tag supplies
 * the position and its child elements the name and description, all decoded by the same text
 * routine. The import parses the whole document before it opens a data file, so a malformed
 * waypoint stops it with nothing written. It then checks the location and adds the areas inside
 * one transaction, sorting waypoints without a name and names already present into the summary.
 */
#include "tools/gpx_areas.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "common/fishing/coordinates.h"
#include "common/records/data_files.h"
#include "common/records/key_form.h"
#include "common/records/transaction.h"
#include "common/values/text.h"
#include "common/values/utf8.h"

namespace korv {
namespace fs = std::filesystem;
namespace {

constexpr int kCoordinateWidth = 10;
constexpr int kAreaWidth = 30;
constexpr int kDetailWidth = 50;

// Character data as text: entities and character references decoded, CDATA sections taken
// as they are, markup inside left out, white space runs as one blank.
std::string characterData(std::string_view xml) {
  // Decoding comes first and blanks are squeezed afterwards, so blanks from CDATA or character
  // references collapse as well.
  std::string out;
  for (size_t i = 0; i < xml.size();) {
    if (xml.compare(i, 9, "<![CDATA[") == 0) {
      const size_t end = xml.find("]]>", i + 9);
      // An unclosed section runs to the end of the text.
      out += xml.substr(i + 9, (end == std::string_view::npos ? xml.size() : end) - i - 9);
      i = end == std::string_view::npos ? xml.size() : end + 3;
    } else if (xml[i] == '<') {
      const size_t end = xml.find('>', i);
      i = end == std::string_view::npos ? xml.size() : end + 1;
    } else if (xml[i] == '&') {
      const size_t end = xml.find(';', i);
      const std::string_view entity = xml.substr(i + 1, end == std::string_view::npos ? 0 : end - i - 1);
      if (entity == "amp")
        out += '&';
      else if (entity == "lt")
        out += '<';
      else if (entity == "gt")
        out += '>';
      else if (entity == "quot")
        out += '"';
      else if (entity == "apos")
        out += '\'';
      else if (entity.size() > 1 && entity[0] == '#') {
        const bool hex = entity[1] == 'x' || entity[1] == 'X';
        // Decimal and hexadecimal forms meet here: &#233; and &#xE9; both give 233. A number of
        // 0x110000 or more lies past the last Unicode code point and is dropped.
        const unsigned long code = std::strtoul(std::string(entity.substr(hex ? 2 : 1)).c_str(), nullptr, hex ? 16 : 10);
        if (code < 0x110000) utf8::append(out, static_cast<char32_t>(code));
      } else {
        // An unknown entity, or an ampersand with no semicolon after it, stays as typed; only the
        // ampersand is consumed, so the text behind it is scanned normally.
        out += '&';
        ++i;
        continue;
      }
      i = end + 1;
    } else {
      out += xml[i++];
    }
  }
  std::string squeezed;
  for (const char c : out) {
    const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    // Leading blanks go too, because nothing has been written yet: "  Dock \n A" becomes "Dock A".
    if (blank && (squeezed.empty() || squeezed.back() == ' ')) continue;
    squeezed += blank ? ' ' : c;
  }
  while (!squeezed.empty() && squeezed.back() == ' ') squeezed.pop_back();
  return squeezed;
}

// The value of an attribute of a start tag (`tag` is its text between < and >).
std::optional<std::string> attribute(std::string_view tag, std::string_view name) {
  for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    // White space must come before the name, so that "lat" is not matched at the end of a longer
    // attribute name; the check for = below rules out longer names that merely begin with it.
    const bool starts = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\t' || tag[at - 1] == '\n' || tag[at - 1] == '\r');
    size_t i = at + name.size();
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (!starts || i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
    // The value ends at the same kind of quote that opened it, so the other kind may occur inside.
    const size_t end = tag.find(tag[i], i + 1);
    if (end == std::string_view::npos) return std::nullopt;
    return characterData(tag.substr(i + 1, end - i - 1));
  }
  return std::nullopt;
}

// The character data of the first child element `name` of a waypoint's content.
std::string child(std::string_view content, std::string_view name) {
  const std::string open = "<" + std::string(name);
  for (size_t at = content.find(open); at != std::string_view::npos; at = content.find(open, at + 1)) {
    const size_t after = at + open.size();
    // The name must end here, otherwise a search for "desc" would stop at <description>.
    if (after >= content.size() || (content[after] != '>' && !std::isspace(static_cast<unsigned char>(content[after])))) continue;
    const size_t start = content.find('>', after);
    const size_t end = content.find("</" + std::string(name), start);
    if (start == std::string_view::npos || end == std::string_view::npos) return {};
    return characterData(content.substr(start + 1, end - start - 1));
  }
  return {};
}

// Gives a number only if the whole text is one, it is finite and it lies within plus or minus the
// limit, which itself is allowed. "47.5N" fails because strtod stops at the N. A missing attribute
// gives no value.
std::optional<double> degrees(const std::optional<std::string>& text, double limit) {
  if (!text) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text->c_str(), &end);
  if (end == text->c_str() || *end != '\0' || !std::isfinite(value) || std::fabs(value) > limit) return std::nullopt;
  return value;
}

std::string positionText(double latitude, double longitude) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f, %.6f", latitude, longitude);
  return text;
}

}  // namespace

// Fills the list in document order. On a problem the waypoints read before it remain in the list,
// so callers must look at the result first.
Problem readGpxWaypoints(std::string_view document, std::vector<GpxWaypoint>& waypoints) {
  waypoints.clear();
  for (size_t at = document.find("<wpt"); at != std::string_view::npos; at = document.find("<wpt", at + 4)) {
    const size_t after = at + 4;
    // Passes over longer element names that start with the same letters.
    if (after >= document.size() ||
        (document[after] != '>' && !std::isspace(static_cast<unsigned char>(document[after])) && document[after] != '/')) {
      continue;
    }
    const size_t tagEnd = document.find('>', at);
    if (tagEnd == std::string_view::npos) return Problem("a waypoint's tag is not closed");
    const std::string_view tag = document.substr(at + 1, tagEnd - at - 1);
    // A self-closing waypoint has a position but no content, so its name and description come out
    // empty.
    const bool empty = !tag.empty() && tag.back() == '/';
    const size_t close = empty ? tagEnd : document.find("</wpt>", tagEnd);
    if (close == std::string_view::npos) return Problem("a waypoint is not closed (</wpt>)");
    const std::string_view content = empty ? std::string_view() : document.substr(tagEnd + 1, close - tagEnd - 1);
    GpxWaypoint waypoint{.name = child(content, "name")};
    const std::optional<double> latitude = degrees(attribute(tag, "lat"), 90);
    const std::optional<double> longitude = degrees(attribute(tag, "lon"), 180);
    if (!latitude || !longitude) {
      // Every earlier waypoint is in the list by now, so its size plus one is this one's place in
      // the document, counted from 1.
      return Problem("waypoint " + std::to_string(waypoints.size() + 1) + (waypoint.name.empty() ? "" : " (" + waypoint.name + ")") +
                     " has no position that can be read");
    }
    waypoint.latitude = *latitude;
    waypoint.longitude = *longitude;
    waypoint.description = child(content, "desc");
    if (waypoint.description.empty()) waypoint.description = child(content, "cmt");
    waypoints.push_back(std::move(waypoint));
  }
  return {};
}

// Gives up decimals until the text fits the 10 characters of a coordinate: 47.60621 stays
// "47.606210", while -122.419416 takes 11 characters with six decimals and becomes "-122.41942"
// with five.
std::string coordinateText(double degrees) {
  for (int decimals = 6; decimals >= 0; --decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, degrees);
    if (std::strlen(text) <= static_cast<size_t>(kCoordinateWidth)) return text;
  }
  return {};
}

// The counts in the summary grow before the commit, so they describe the file only when the
// returned problem is empty.
Problem importGpxAreas(const fs::path& gpxFile, std::string_view location, const fs::path& dataDirectory, GpxAreasSummary& summary) {
  summary = {};
  std::ifstream in(gpxFile, std::ios::binary);
  if (!in) return Problem::system(gpxFile.string(), errno);
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return Problem::system(gpxFile.string(), errno);
  std::vector<GpxWaypoint> waypoints;
  if (const Problem unread = readGpxWaypoints(text.str(), waypoints)) return unread.at(gpxFile.string());

  LocationFile LOC;
  AreasFile ARE;
  for (RecordFile* file : {static_cast<RecordFile*>(&LOC), static_cast<RecordFile*>(&ARE)}) {
    if (const Result opened = file->open(dataDirectory); !opened) return Problem::of(opened);
  }
  const std::string wanted = std::string(location);
  const Result found = LOC.find(LOC.NAME_KEY, {{LOC.NAME.index(), wanted}});
  if (found.fault()) return Problem::of(found);
  if (!found) return Problem("no location named " + std::string(location) + " in LOCATION.DAT (add it in korv's Travel Log first)");
  if (LOC.LORAN_DISPLAY == "T") {
    return Problem(std::string(location) +
                   " shows LORAN time differences: its areas cannot hold latitude and longitude (set its display to "
                   "latitude/longitude first)");
  }
  // The name as the location's record holds it, not as the caller typed it, goes into the new
  // areas.
  const std::string place = LOC.NAME.str();

  Transaction writing({&ARE});
  if (!writing.status()) return Problem::of(writing.status());
  std::set<std::string> taken;  // key forms of the names added from this file
  for (const GpxWaypoint& waypoint : waypoints) {
    // Both duplicate checks and the record use this fitted name, while the summary reports the
    // name in full.
    const std::string name = fit(std::string(waypoint.name), kAreaWidth);
    if (clip(name).empty()) {
      summary.unnamed.push_back(positionText(waypoint.latitude, waypoint.longitude));
      continue;
    }
    const Result onFile = ARE.find(ARE.LOCATION_KEY, {{ARE.LOCATION.index(), place}, {ARE.AREA.index(), name}});
    if (onFile.fault()) return Problem::of(onFile);
    // A name is skipped if the location has it already or an earlier waypoint of this import took
    // it; the first one wins.
    if (onFile || !taken.insert(keyForm(name)).second) {
      summary.alreadyOnFile.push_back(waypoint.name);
      continue;
    }
    // Starts from an empty record, so fields not set below carry nothing over from the previous
    // one.
    ARE.clear();
    ARE.LOCATION = place;
    ARE.AREA = name;
    ARE.DETAIL = fit(std::string(waypoint.description), kDetailWidth);
    ARE.COORD1 = coordinateText(waypoint.latitude);
    ARE.COORD2 = coordinateText(waypoint.longitude);
    if (const Result added = ARE.add(); !added) return Problem::of(added);
    ++summary.added;
  }
  // Reached only when no lookup or add has failed; every earlier return leaves the transaction
  // uncommitted.
  if (const Result committed = writing.commit(); !committed) return Problem::of(committed);
  return {};
}

}  // namespace korv
