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
/// that. A statement that ends past that time ends the read; between two
/// statements the run's owner calls expire() often enough for it to end in
/// time, and pause() before anything that may take any time (the window's
/// messages). The run's next statement begins another read. The read ends
/// at the latest with the run.
class ReadRun {
public:
    /// Begins a run on the data set's remote server; without one it does
    /// nothing.
    explicit ReadRun(const SClientDataSet& dataSet);
    ~ReadRun();
    ReadRun(const ReadRun&) = delete;
    ReadRun& operator=(const ReadRun&) = delete;

    void pause();
    /// Ends the read held now once it is a millisecond old; cheap enough to
    /// call every few microseconds between two statements.
    void expire();

private:
    IRemoteServer* server_;
};

} // namespace data
