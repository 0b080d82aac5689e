#include "app/record_opening.h"

#include "app/start_page.h"

namespace vxmr::app {

RecordOpening record_opening(const std::string& program, const std::string& record) {
  if (program.empty()) return {record, ""};
  // A path with spaces (or quotes) reaches the program whole.
  return {program, quote_argument(record)};
}

std::string record_opening_line(const RecordOpening& opening) {
  std::string line = "history: opening the record of runs: " + opening.file;
  if (!opening.parameters.empty()) line += " " + opening.parameters;
  return line;
}

}  // namespace vxmr::app
