#pragma once
// A run of short statements one data set sends one after another, such as a
// lookup for each line of a report.

namespace data {

class IRemoteServer;
class SClientDataSet;

/// While it lasts, the data set's server may answer the run's statements
/// from one read of the database rather than locking and unlocking the
/// database for each: an embedded database shares its read for a
/// millisecond at most at a time, so that another program's writes wait no
/// longer than that, and the statements never see the database older than
/// that. pause() ends the read held now, before anything that may take any
/// time runs between two statements (the window's messages); the run's next
/// statement begins another. The read ends at the latest with the run.
class ReadRun {
public:
    /// Begins a run on the data set's remote server; without one it does
    /// nothing.
    explicit ReadRun(const SClientDataSet& dataSet);
    ~ReadRun();
    ReadRun(const ReadRun&) = delete;
    ReadRun& operator=(const ReadRun&) = delete;

    void pause();

private:
    IRemoteServer* server_;
};

} // namespace data
