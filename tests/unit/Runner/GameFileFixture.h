#pragma once
// Loads game files made by the writer through the pre-scan and the chunk pass, capturing the
// debug console.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Files/Background/Background_Main.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Object/Object_Lists.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Main.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/Runner.h"
#include "Files/Sprite/Sprite_Main.h"
#include "GameWriter/ChunkLayouts.h"
#include "Platform/MemoryManager.h"

class GameFileTest : public ::testing::Test {
public:
    void TearDown() override {
        // The world read from the file goes with it.
        Room_FreeAll();
        Instance_FreeAll();
        ObjectLists_Free();
        Object_FreeAll();
        ActiveLists_Reset();
        Sprite_Free();
        Background_Free();
        FreeGameData();
    }

    static uint8_t* Block(const std::vector<uint8_t>& bytes) {
        auto* block = static_cast<uint8_t*>(MEM_ALLOC(bytes.size(), false));
        std::memcpy(block, bytes.data(), bytes.size());
        return block;
    }

    // Runs both passes; the console text goes to *console.
    bool Load(const std::vector<uint8_t>& bytes, std::string* console = nullptr) {
        ::testing::internal::CaptureStdout();
        bool ok = ScanGameData(Block(bytes), uint32_t(bytes.size())) && LoadGameData();
        std::string text = ::testing::internal::GetCapturedStdout();
        if (console) *console = text;
        return ok;
    }

    // A file with a header and options; extra() adds chunks before the string table.
    template <class Extra>
    static std::vector<uint8_t> MakeGame(const HeaderSpec& header, Extra extra) {
        GameFileWriter writer;
        WriteGeneralHeader(writer, header);
        WriteOptions(writer, OptionsSpec{});
        extra(writer);
        return writer.Finish();
    }
    static std::vector<uint8_t> MakeGame(const HeaderSpec& header = {}) {
        return MakeGame(header, [](GameFileWriter&) {});
    }
};
