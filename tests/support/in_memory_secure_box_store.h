#pragma once

#include "shell/store/memory_box.h"
#include "shell/store/secure_box_store.h"

#include <stdexcept>

namespace quorvantis::testing {

// A memory box whose reads, writes and deletions can be made to fail the way a broken box would.
class FailableMemoryBox : public shell::MemoryBox {
public:
    std::optional<QString> get(const QString& key) const override {
        if (failReads) {
            throw std::runtime_error("box read failed");
        }
        return MemoryBox::get(key);
    }
    void put(const QString& key, const QString& value) override {
        if (failWrites) {
            throw std::runtime_error("box write failed");
        }
        MemoryBox::put(key, value);
    }
    void remove(const QString& key) override {
        if (failWrites) {
            throw std::runtime_error("box delete failed");
        }
        MemoryBox::remove(key);
    }

    bool failReads = false;
    bool failWrites = false;
};

struct FailableMemoryBoxHolder {
    FailableMemoryBox box;
};

// The box store over a memory box, for services that read and write the local box.
class InMemorySecureBoxStore : private FailableMemoryBoxHolder, public shell::SecureBoxStore {
public:
    InMemorySecureBoxStore()
        : SecureBoxStore(box)
        , failReads(box.failReads)
        , failWrites(box.failWrites) {}

    QString value(const QString& key) const { return box.MemoryBox::get(key).value_or(QString()); }
    void seed(const QString& key, const QString& value) { box.put(key, value); }

    bool& failReads;
    bool& failWrites;
};

} // namespace quorvantis::testing
