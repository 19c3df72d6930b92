#pragma once
// The exit statuses of qti-host, the ones its help text lists.

enum class ExitStatus : int {
    /// The window was closed, or the batch ran and exported every file.
    Done = 0,
    /// No display, or the module could not be loaded, refused the load or
    /// returned no window.
    Failed = 1,
    /// The command line could not be read.
    BadOptions = 2,
    /// The report command or an export failed.
    ReportFailed = 3,
    /// The parameter window refused the batch's input (the company, a
    /// period, a filter) or the query failed.
    InputRefused = 4,
};
