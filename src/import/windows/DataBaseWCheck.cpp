// The database window's analysis of one file for the import, on the import's shared record.
// User-interface thread.
#include "app/App.h"
#include "app/ConstLang.h"
#include "app/ProgramFolder.h"
#include "app/Utility.h"
#include "dbwindow/DataBaseW.h"
#include "platform/DataControl.h"
#include "platform/SqlDatabase.h"

namespace {

constexpr int kInvalidFileText = 157;

}  // namespace

// Built anew for each check, so an option, language or store folder changed between two files
// counts from the next file on.
ImportAnalysisInputs DataBaseW::ImportInputs(App& app) {
  ImportAnalysisInputs inputs;
  inputs.quickImport = app.import().options.quickImport;
  inputs.keyNames = app.utility().keyNames();
  inputs.storeFolder = app.folders().Store();
  inputs.invalidFileText = app.lang().LangText(kInvalidFileText);
  return inputs;
}

// Both names go through DuplicateKey before they are compared. The walk ends at the first match,
// so a name that is not stored costs a read of the whole Songs table.
bool DataBaseW::SongFileNameStored(platform::SqlDatabase& db, const std::string& fileName) {
  const std::string wanted = DuplicateKey(fileName);
  // The name is compared whole, so no pattern of the query may stand for it: every File is
  // read and its name compared here.
  const auto rows = db.Prepare("SELECT File FROM Songs");
  // A query that cannot be prepared counts as not stored, and Check then leaves the status the
  // analysis gave.
  if (!rows) return false;
  while (rows->Step())
    if (DuplicateKey(platform::DbText(rows->Column(0))) == wanted) return true;
  return false;
}

void DataBaseW::Check(const std::string& path) {
  ImportState& state = app_.import();
  const ImportAnalysisInputs inputs = ImportInputs(app_);
  // Read before the record is replaced below: when the analysis sets no key, the previous key is
  // put back into the new record.
  const std::string lastKey = state.analysis.key;
  FileAnalysis analysis = AnalyseImportFile(path, inputs);
  state.analysis = std::move(analysis.record);
  if (!analysis.keySet) state.analysis.key = lastKey;
  if (analysis.invalid) state.ImportInvalidList += InvalidFileLine(path, inputs);
  // Invalid files are already listed by now, so this option skips only the search for a stored
  // name.
  if (!state.options.skipDuplicates) return;
  platform::SqlDatabase* db = app_.dataBaseWData1().Database();
  if (db && SongFileNameStored(*db, Utility::FileNameFromPath(path, true))) {
    state.analysis.status = "db";
    state.ImportExistingList += path + "\r\n";
  }
}

// Unlike Check, the analyser starts from a copy of the present record, so a field it leaves alone
// keeps its value. No stored name is looked for.
void DataBaseW::RunAnalysis(const std::string& path,
                            void (*analyse)(const std::string&, const ImportAnalysisInputs&, FileAnalysis&)) {
  ImportState& state = app_.import();
  const ImportAnalysisInputs inputs = ImportInputs(app_);
  FileAnalysis analysis;
  analysis.record = state.analysis;
  analyse(path, inputs, analysis);
  state.analysis = std::move(analysis.record);
  if (analysis.invalid) state.ImportInvalidList += InvalidFileLine(path, inputs);
}

void DataBaseW::CheckMidiFile(const std::string& path) { RunAnalysis(path, &AnalyseMidiFile); }

void DataBaseW::CheckAudioFile(const std::string& path) { RunAnalysis(path, &AnalyseAudioFile); }

void DataBaseW::CheckVideoFile(const std::string& path) { RunAnalysis(path, &AnalyseVideoFile); }
