/*
 * Works out which title document a chosen file belongs to from the companion files found for its
 * base path, and reads or writes that base path in the registry.
 */
#include "tools/chooser/document_choice.h"

#include "editor/document/document_names.h"
#include "platform/registry/registry.h"

namespace chooser {

Choice examine(const std::filesystem::path& chosen) {
    Choice choice;
    choice.base = document::baseOf(chosen);
    const std::string base = choice.base.string();
    // The full set wins even if a logo is there too. If one of the three is missing, a logo gives
    // LogoOnly; without it the kind stays Invalid and the label empty.
    if (document::findExisting(choice.base, document::kListingExtension) &&
        document::findExisting(choice.base, document::kIndexExtension) &&
        document::findExisting(choice.base, document::kPictureExtension)) {
        choice.kind = DocumentKind::Complete;
        choice.label = kLabelPrefix + base + std::string(document::kListingExtension);
    } else if (document::findExisting(choice.base, document::kLogoExtension)) {
        choice.kind = DocumentKind::LogoOnly;
        choice.label = kLabelPrefix + base + std::string(document::kLogoExtension);
    }
    return choice;
}

std::optional<std::string> storedDocument() {
    auto key = platform::registry::openKey(kKeyPath);
    if (!key) return std::nullopt;
    // A key without the value gives an empty string, so nullopt means only that no key was opened.
    return key->readString(kValueName).value_or(std::string());
}

bool storeDocument(const std::filesystem::path& base) {
    auto key = platform::registry::openKey(kKeyPath);
    return key && key->writeString(kValueName, base.string());
}

}  // namespace chooser
