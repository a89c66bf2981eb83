#include "converter_folder.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "utility/app_error.h"
#include "utility/file_path.h"
#include "utility/process.h"
#include "utility/stoppable_run.h"
#include "utility/system_services.h"

namespace vlmport {

namespace {

std::unique_ptr<ConverterFolder>& KeptConversion() {
    static std::unique_ptr<ConverterFolder> kept;
    return kept;
}

}  // namespace

ConverterFolder::~ConverterFolder() { RemoveFolder(); }

void ConverterFolder::RemoveFolder() {
    // The folder is ours alone; a link the converter left in it goes, not
    // what it names.
    m_Folder.Remove();
}

ConverterFolder::Outcome ConverterFolder::Run(const char* program, const CString& input, bool failureKnown) {
    m_Input = input;
    if (!m_Folder.Make("vlmport-")) return Outcome::NoFolder;
    // The link keeps the input's own name: converters name their output
    // after it, and the extension tells them the kind of file.
    std::error_code error;
    const std::filesystem::path target = std::filesystem::absolute(input.GetString(), error);
    if (error) {
        host::KeepSystemError(error.value());
        return Outcome::NoFolder;
    }
    m_Link = m_Folder.Path() + CFilePath(input).GetFileName();
    if (::symlink(target.c_str(), m_Link.GetString()) != 0) {
        host::KeepSystemError(errno);
        return Outcome::NoFolder;
    }
    // The program and its quoted file argument go to the process starter,
    // which splits them into an argument vector; no shell is involved.
    const std::string commandLine = std::string(program) + " " + host::QuoteCommandArgument(m_Link.view());
    const host::StoppableRun run = host::RunStoppable(commandLine.c_str(), nullptr);
    if (run.stopSignal != 0) return Outcome::Stopped;
    if (!run.started) return Outcome::NotStarted;
    return failureKnown && run.exitCode != 0 ? Outcome::Failed : Outcome::Ended;
}

CString ConverterFolder::Output(const char* extension) const {
    CFilePath output(m_Link);
    output.SetExtension(extension);
    return output.GetPath();
}

void KeepConversion(std::unique_ptr<ConverterFolder> conversion) { KeptConversion() = std::move(conversion); }

std::unique_ptr<ConverterFolder> TakeConversion(const CString& input) {
    std::unique_ptr<ConverterFolder> kept = std::move(KeptConversion());
    if (kept && kept->Input() != input) kept.reset();
    return kept;
}

}  // namespace vlmport
