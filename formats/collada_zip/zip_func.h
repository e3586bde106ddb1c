// Zip archives made and unpacked as jobs of the suite's archiver program
// qZIP, with the same zip code in this process when the program is missing
// or a job does not deliver. A job runs on the caller's thread: the archiver
// is started with an argument vector, and the caller waits for its exit while
// a progress bar runs; the job's output counts only when the archiver ended
// with success and the output stands under its name (the archiver renames it
// into place when it is whole). A job that runs too long, or that the user
// stops, has its archiver stopped before anything else writes there.
//
// The archiver and the runner share one named mutex per job, named after the
// job's source path; while it exists another job on the same source runs, and
// a second one is not started.
#pragma once

#include <string>

// "qZIP" beside the running program, else in the folder named by the
// preference "path_system"; empty, with a line on the standard error stream,
// when neither exists.
std::wstring get_qzip_exe();

// The job name of a source path: trailing separator and quote characters
// removed, lower case, "/" as the only separator ("C:\Work\Model" and
// "c:/work/model/" are both "c:/work/model").
std::wstring get_qzip_mutex_name(const std::wstring& src);

// Writes the job name into "<name>.txt" in today's temporary folder, deleted
// at the program's end; true.
bool dump_mutex_name(const std::wstring& mutex_name);

// One archiver job: "a" packs src_ (a folder or a file) into the archive
// dst_, "x" unpacks the archive src_ into the folder dst_. True when the
// archiver ended with success and the output exists; false at once when a
// job on the same source runs or the archiver cannot be found.
bool exec_qzip(const std::wstring& cmd, const std::wstring& src_, const std::wstring& dst_);

// Packs a folder or file into a new archive in a work folder of its own
// ("zip_func/<date>/<time>" in the suite's temporary folder), named after
// the source (after the time when the source has no name); the archive's
// path, or empty on failure.
std::wstring zip_create(const wchar_t* src);
// The same, then copied to zipName; true when the copy is there.
bool zip_create(const wchar_t* src, const wchar_t* zipName);

// Unpacks a zip-format file (of any extension) into a new folder of a work
// folder, named after the archive's file name; the folder's path, or empty
// for a file that is not a zip archive or that could not be unpacked.
std::wstring zip_extract(const wchar_t* zipFile);
