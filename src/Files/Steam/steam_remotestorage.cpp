// Cloud files, shares and workshop publication.
#include "Files/Steam/steam_remotestorage.h"

#include <string>

#include "Files/Base/VCL.h"
#include "Files/IO/LoadSave.h"
#include "Files/Steam/steam_holders.h"
#include "Files/Steam/steam_init.h"
#include "Host/Steam/Holders.h"
#include "Platform/MemoryManager.h"

using namespace HostSteam;

namespace {

// Reads, writes and shares files in the user's Steam cloud and publishes workshop items in several
// steps. A publication first shares the file and, if given, its preview; each share result lowers
// g_outstandingShares, and the last one either starts the publish call or gives up. The
// publication's texts wait in file-wide strings meanwhile, so only one can run at a time, guarded
// by g_publishing. Steam_InitRemoteStorage must run first, as it creates the holder that receives
// the publish result.
bool g_publishing = false;
// Set by any failed share of the current publication and read when the last share has reported.
bool g_shareFailed = false;
int32_t g_outstandingShares = 0;
// Copies, because the publish call is made from a later callback, when the caller's texts may be
// gone.
std::string g_file, g_preview, g_title, g_description;

RemoteStorage* Storage() {
    const EntryPoints* api = Steam_Api();
    return api ? api->SteamRemoteStorage() : nullptr;
}

// Receives publish results for as long as Steam runs, unlike the share handlers, which live for
// one call. A single call result is enough because g_publishing admits one publication at a time.
class RemoteStorageCallbacks {
public:
    explicit RemoteStorageCallbacks(const EntryPoints& api) : m_publish(api) {}
    void Publish(CallHandle call) { m_publish.Set(call, this, &RemoteStorageCallbacks::OnPublishResult); }
    void OnPublishResult(RemoteStoragePublishFileResult* record, bool ioFailure) {
        if (record->result == 1 && !ioFailure)
            DebugConsole->Output("workshop publish success\n");
        else
            DebugConsole->Output("Error publishing to workshop - error code %d\n", record->result);
        // Cleared on success and failure alike, or no further publication would be accepted.
        g_publishing = false;
    }

private:
    CCallResult<RemoteStorageCallbacks, RemoteStoragePublishFileResult> m_publish;
};

RemoteStorageCallbacks* g_publishHolder = nullptr;

void PublishSavedFiles() {
    const EntryPoints* api = Steam_Api();
    RemoteStorage* storage = Storage();
    Utils* utils = api ? api->SteamUtils() : nullptr;
    // Nothing will report back in this case, so the flag is cleared here; otherwise later
    // publications would be refused as still in progress.
    if (!storage || !g_publishHolder) {
        g_publishing = false;
        return;
    }
    CallHandle call = storage->PublishWorkshopFile(g_file.c_str(), g_preview.c_str(), utils ? utils->GetAppID() : 0,
                                                   g_title.c_str(), g_description.c_str(), 0, nullptr, 0);
    g_publishHolder->Publish(call);
}

// Waits for one file share and then deletes itself. The member function given at creation decides
// what follows: OnShareResult only reports, while OnPublishShareResult also moves the publication
// on.
class CFileShareResultHandler final : public PendingHolder {
public:
    using Handler = void (CFileShareResultHandler::*)(RemoteStorageFileShareResult*, bool);
    CFileShareResultHandler(const EntryPoints& api, CallHandle call, Handler handler) : m_result(api) {
        m_result.Set(call, this, handler);
    }

    void OnShareResult(RemoteStorageFileShareResult* record, bool ioFailure) {
        if (ioFailure)
            DebugConsole->Output("File share failed : IO Failure\n");
        else if (record->result != 1)
            DebugConsole->Output("File share failed with error: %d\n", record->result);
        else
            DebugConsole->Output("File share success\n");
        delete this;
    }

    void OnPublishShareResult(RemoteStorageFileShareResult* record, bool ioFailure) {
        if (ioFailure) {
            DebugConsole->Output("File share failed: IO Failure\n");
            g_shareFailed = true;
        } else if (record->result != 1) {
            DebugConsole->Output("File share failed with error: %d\n", record->result);
            g_shareFailed = true;
        } else {
            DebugConsole->Output("File share success\n");
        }
        // Failed shares count down too. With two shares, if the first fails the count becomes 1
        // and the flag is set; the second then brings it to 0 and the publication is dropped, even
        // if that share succeeded.
        if (--g_outstandingShares <= 0) {
            if (g_shareFailed)
                g_publishing = false;
            else
                PublishSavedFiles();
        }
        delete this;
    }

private:
    CCallResult<CFileShareResultHandler, RemoteStorageFileShareResult> m_result;
};

// Needs Steam to be available, since the entry points are dereferenced; a storage pointer from
// Storage() shows that they are there.
void Share(RemoteStorage* storage, const char* name, CFileShareResultHandler::Handler handler) {
    new CFileShareResultHandler(*Steam_Api(), storage->FileShare(name), handler);
}

}  // namespace

// The save area is tried first, so a saved copy hides a bundled file of the same name.
std::string Steam_FindLocalFile(const char* name) {
    std::string path;
    if (LoadSave_SaveFileExists(name))
        path = LoadSave_ResolveSavePath(name);
    else if (LoadSave_BundleFileExists(name))
        path = LoadSave_ResolveReadPath(name);
    // A path that is too long gives the same empty result as a missing file, so callers have one
    // case to test.
    return path.size() <= 1023 ? path : std::string();
}

void Steam_InitRemoteStorage(const EntryPoints& api) {
    g_publishHolder = new RemoteStorageCallbacks(api);
    // A publication cut off by an earlier shutdown would otherwise block new ones.
    g_publishing = false;
}

void Steam_ShutdownRemoteStorage() {
    delete g_publishHolder;
    // PublishSavedFiles tests this pointer, so a share reported after shutdown cannot use the
    // deleted holder.
    g_publishHolder = nullptr;
    g_file.clear();
    g_preview.clear();
    g_title.clear();
    g_description.clear();
}

// The size is in bytes. The platforms are set only after the write has succeeded, and a failure to
// set them does not change the answer.
double Steam_FileWrite(const char* cloudName, const void* data, int32_t size) {
    RemoteStorage* storage = Storage();
    if (!storage) return 0;
    storage->FileForget(cloudName);
    if (!storage->FileWrite(cloudName, data, size)) return 0;
    storage->SetSyncPlatforms(cloudName, kAllPlatforms);
    return 1;
}

double Steam_FileWriteFile(const char* cloudName, const char* localName) {
    std::string path = Steam_FindLocalFile(localName);
    if (path.empty()) {
        DebugConsole->Output("Failed to find local file %s\n", localName);
        return 0;
    }
    int size = 0;
    void* block = LoadSave_ReadFile(path.c_str(), &size);
    if (!block) {
        DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
        return 0;
    }
    double written = Steam_FileWrite(cloudName, block, size);
    // The block belongs to this function and is freed whether or not the cloud write succeeded.
    MemoryManager::Free(block);
    return written;
}

char* Steam_FileRead(const char* cloudName) {
    RemoteStorage* storage = Storage();
    if (!storage) return nullptr;
    if (!storage->FileExists(cloudName)) {
        DebugConsole->Output("File read failed: file does not exist\n");
        return nullptr;
    }
    int32_t size = storage->GetFileSize(cloudName);
    // An empty cloud file gives null, just like a missing one.
    if (size <= 0) return nullptr;
    // One byte more than the file, for the terminator: 5 bytes of data take a block of 6, with the
    // zero at index 5.
    auto* block = static_cast<char*>(MEM_ALLOC(size_t(size) + 1, false));
    // A short read counts as a failure, and the block is freed here because the caller gets only
    // null.
    if (storage->FileRead(cloudName, block, size) != size) {
        MemoryManager::Free(block);
        return nullptr;
    }
    block[size] = '\0';
    return block;
}

// The answer 1 means that the share was started; OnShareResult reports how it ended.
double Steam_FileShare(const char* cloudName) {
    RemoteStorage* storage = Storage();
    if (!storage) return 0;
    if (!Steam_LoggedOn()) {
        DebugConsole->Output("File share failed: must be logged on\n");
        return 0;
    }
    if (!storage->FileExists(cloudName)) {
        DebugConsole->Output("File share failed: \"%s\" does not exist, must write first\n", cloudName);
        return 0;
    }
    DebugConsole->Output("Uploading %s to cloud...\n", cloudName);
    Share(storage, cloudName, &CFileShareResultHandler::OnShareResult);
    return 1;
}

// All checks come before the first share, so a refused call leaves the state of a running
// publication untouched. The answer 1 means that the shares were started, not that the item is
// published.
double Steam_PublishWorkshopFile(const char* file, const char* preview, const char* title, const char* description) {
    RemoteStorage* storage = Storage();
    if (!storage) return 0;
    if (g_publishing) {
        DebugConsole->Output("Workshop publish already in progress...\n");
        return 0;
    }
    if (!storage->FileExists(file)) {
        DebugConsole->Output("Write file \"%s\" to remote storage first\n", file);
        return 0;
    }
    // The preview is optional: null and an empty text both mean none.
    bool withPreview = preview && *preview;
    if (withPreview && !storage->FileExists(preview)) {
        DebugConsole->Output("Write file \"%s\" to remote storage first\n", preview);
        return 0;
    }
    if (!Steam_LoggedOn()) {
        DebugConsole->Output("Workshop publish error - user must be logged on\n");
        return 0;
    }
    DebugConsole->Output("workshop publish - uploading to cloud...\n");
    Share(storage, file, &CFileShareResultHandler::OnPublishShareResult);
    g_outstandingShares = 1;
    if (withPreview) {
        Share(storage, preview, &CFileShareResultHandler::OnPublishShareResult);
        // One share for the file and one for the preview; OnPublishShareResult publishes only
        // after both have reported.
        g_outstandingShares = 2;
    }
    g_publishing = true;
    g_shareFailed = false;
    g_file = file;
    g_preview = withPreview ? preview : "";
    g_title = title ? title : "";
    g_description = description ? description : "";
    return 1;
}
