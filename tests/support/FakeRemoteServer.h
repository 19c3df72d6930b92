#pragma once
// An in-memory application server for tests: each provider answers a fixed
// table or a function of the command text and parameters; every call is
// recorded with a copy of its parameters.

#include "data/RemoteServer.h"
#include "rtl/Exceptions.h"
#include "rtl/Variant.h"

#include <QString>

#include <functional>
#include <map>
#include <vector>

struct FakeTable {
    std::vector<data::ColumnInfo> columns;
    std::vector<std::vector<rtl::Variant>> rows;
};

class FakeRemoteServer : public data::IRemoteServer {
public:
    using Handler = std::function<FakeTable(const QString& commandText, const data::TParams&)>;

    struct Call {
        QString provider;
        QString commandText;
        data::TParams params;
    };

    void setTable(const QString& provider, FakeTable table) {
        // The table is captured by value, so later changes to the caller's copy have no effect
        // here. Registering a provider again replaces its earlier handler.
        handlers_[provider] = [table](const QString&, const data::TParams&) {
            return table;
        };
    }
    void setHandler(const QString& provider, Handler handler) {
        handlers_[provider] = std::move(handler);
    }
    /// The provider streams that many rows, then fails with `message`.
    void failAfter(const QString& provider, int rows, const QString& message) {
        // The entry is not removed when it fires, so later calls of the provider stop at the same
        // row.
        failures_[provider] = {rows, message};
    }

    /// The next call of the provider fails with `message` before any row;
    /// the calls after it answer again.
    void failOnce(const QString& provider, const QString& message) {
        onceFailures_[provider] = message;
    }

    std::vector<Call> calls;
    /// What reached the server, in order: "begin", "pause" and "end" of read
    /// runs, and "fetch " with the provider's name for each call. Tests may
    /// add entries of their own between them.
    std::vector<QString> events;

    void beginReadRun() override { events.push_back(QStringLiteral("begin")); }
    void pauseReadRun() override { events.push_back(QStringLiteral("pause")); }
    void endReadRun() override { events.push_back(QStringLiteral("end")); }

    void fetch(const QString& provider, const QString& commandText, const data::TParams& params,
               data::RowSink& sink) override {
        calls.push_back({provider, commandText, params});
        events.push_back(QStringLiteral("fetch ") + provider);
        const auto h = handlers_.find(provider);
        if (h == handlers_.end())
            throw rtl::Exception(QStringLiteral("Provider '%1' not found").arg(provider));
        if (const auto once = onceFailures_.find(provider); once != onceFailures_.end()) {
            const QString message = once->second;
            onceFailures_.erase(once);
            throw rtl::Exception(message);
        }
        const FakeTable table = h->second(commandText, params);
        const auto failure = failures_.find(provider);
        sink.columns(table.columns);
        int sent = 0;
        for (const auto& row : table.rows) {
            if (failure != failures_.end() && sent == failure->second.first)
                throw rtl::Exception(failure->second.second);
            sink.beginRow();
            for (std::size_t c = 0; c < row.size(); ++c)
                sendCell(sink, int(c), row[c]);
            sink.endRow();
            ++sent;
        }
    }

private:
    static void sendCell(data::RowSink& sink, int c, const rtl::Variant& v) {
        // Nulls are sorted out first, so the conversions below see real values only. Types without
        // a branch of their own go out as text.
        if (v.isEmptyOrNull())
            sink.setNull(c);
        else if (v.isIntegral())
            sink.setInteger(c, v.toInt64());
        else if (v.isFloat())
            sink.setFloat(c, v.toDouble());
        else if (v.type() == rtl::VarType::Date)
            sink.setDateTime(c, v.toDateTime());
        else if (v.type() == rtl::VarType::Blob) {
            const QByteArray b = v.toBytes();
            sink.setBlob(c, b);
        } else {
            // The named array keeps the UTF-8 bytes alive during the call; the size is in bytes,
            // so "é" counts as 2.
            const QByteArray t = v.toString().toUtf8();
            sink.setText(c, t.constData(), t.size());
        }
    }

    std::map<QString, Handler> handlers_;
    std::map<QString, std::pair<int, QString>> failures_;
    std::map<QString, QString> onceFailures_;
};
