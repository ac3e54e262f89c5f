// The record storage's tests share these: a record's bytes handed over as a serializer leaves
// them, and a record read back as text.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/MemFile.h"

namespace paktest {

// A memory file whose cursor stands after `text`, as a serializer leaves it.
inline std::unique_ptr<CMemoryFile> Source(const std::string& text) {
    auto f = std::make_unique<CMemoryFile>();
    EXPECT_EQ(f->Create(static_cast<unsigned>(text.size()) + 32), 1);
    EXPECT_EQ(f->WriteData(text.data(), static_cast<int>(text.size())), static_cast<int>(text.size()));
    return f;
}

// The bytes of a record read back (taken and deleted), or "<null>" for none.
inline std::string Text(IMemFile* f) {
    if (f == nullptr) return "<null>";
    std::string s(static_cast<char*>(f->GetBuffer()), static_cast<std::size_t>(f->GetSize()));
    delete f;
    return s;
}

}  // namespace paktest
