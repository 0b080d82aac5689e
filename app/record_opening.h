// How the tray menu opens the record of runs: what the system is asked to
// open, said in the run log before it is asked. Shipped, the record itself,
// in whatever program the system opens .csv files with; with a program named
// (VXMR_RECORD_PROGRAM, deployment.h), that program with the record's path
// as its one argument.
#pragma once

#include <string>

namespace vxmr::app {

struct RecordOpening {
  std::string file;        // UTF-8: the record, or the program named
  std::string parameters;  // "" or the record's path, quoted as one argument
};

RecordOpening record_opening(const std::string& program, const std::string& record);

// "history: opening the record of runs: <file> <parameters>".
std::string record_opening_line(const RecordOpening& opening);

}  // namespace vxmr::app
