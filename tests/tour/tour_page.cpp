/*
 * Searches the page's text with regular expressions and plain finds, in two forms. Phrase checks
 * use a copy with its white space collapsed, made once and kept for the whole run; passages,
 * pictures and links come from the raw text, read again from disk at each call. Link targets leave
 * here as paths from the repository's root, ready for inRepository.
 */
#include "tour_page.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace {

const std::string kRoot = ORRERY_SOURCE_DIR;
const std::string kPage = "docs/how-it-works.md";

std::string rawText()
{
    // A page that cannot be opened gives an empty string, not an error, so callers must check for
    // empty results.
    std::ifstream file(kRoot + "/" + kPage);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every match of the pattern's first group in the raw text, in order.
std::vector<std::string> firstGroups(const std::regex& pattern)
{
    // The iterator and its matches point into this string, so it must outlive the loop.
    const std::string text = rawText();
    std::vector<std::string> found;
    for (auto m = std::sregex_iterator(text.begin(), text.end(), pattern); m != std::sregex_iterator(); ++m) {
        found.push_back((*m)[1].str());
    }
    return found;
}

// A link's target, relative to the page's folder, docs/, as a path from the repository's root.
std::string fromRoot(const std::string& target)
{
    // Only one leading ../ is taken off: ../src/a.cpp becomes src/a.cpp, while tour/b.png becomes
    // docs/tour/b.png.
    return target.rfind("../", 0) == 0 ? target.substr(3) : "docs/" + target;
}

}  // namespace

const std::string& tourText()
{
    static const std::string text = std::regex_replace(rawText(), std::regex(R"(\s+)"), " ");
    return text;
}

::testing::AssertionResult tourSays(const std::string& phrase)
{
    if (tourText().empty()) {
        return ::testing::AssertionFailure() << "cannot read " << kPage;
    }
    // The phrase itself is not collapsed, so one holding a line break or two spaces together never
    // matches.
    if (tourText().find(phrase) == std::string::npos) {
        return ::testing::AssertionFailure() << kPage << " does not say \"" << phrase << "\"";
    }
    return ::testing::AssertionSuccess();
}

std::string tourPassage(const std::string& start, const std::string& end)
{
    const std::string text = rawText();
    const std::size_t from = text.find(start);
    // The search for end begins after the whole of start, so the two cannot overlap. If either is
    // missing, the result is empty.
    const std::size_t to = from == std::string::npos ? from : text.find(end, from + start.size());
    return to == std::string::npos ? std::string() : text.substr(from, to - from);
}

std::vector<TourPicture> tourPictureCommands()
{
    std::vector<TourPicture> pictures;
    for (const std::string& command : firstGroups(std::regex("`scripts/screenshot ([^`]*)`"))) {
        // Splitting on white space lets a command run over a line break in the page.
        std::istringstream words(command);
        TourPicture picture;
        words >> picture.file;
        for (std::string word; words >> word;) {
            picture.args.push_back(word);
        }
        pictures.push_back(picture);
    }
    return pictures;
}

std::vector<std::string> tourPicturesShown()
{
    std::vector<std::string> shown;
    for (const std::string& target : firstGroups(std::regex(R"(!\[[^\]]*\]\(([^)\s]+)\))"))) {
        shown.push_back(fromRoot(target));
    }
    return shown;
}

std::vector<std::string> tourLinks()
{
    std::vector<std::string> links;
    // Links that are not pictures, to anything but a web address or a place on the page itself.
    for (const std::string& target : firstGroups(std::regex(R"([^!]\[[^\]]*\]\(([^)#:\s]+)(#[^)]*)?\))"))) {
        // The pattern's second group takes any #fragment, so only the file's path is kept.
        links.push_back(fromRoot(target));
    }
    return links;
}

std::vector<TourLineLink> tourLineLinks()
{
    const std::string text = rawText();
    const std::regex pattern(R"(\[`([^`]+)`\]\(([^)#\s]+)#L(\d+)(-L(\d+))?\))");
    std::vector<TourLineLink> links;
    for (auto m = std::sregex_iterator(text.begin(), text.end(), pattern); m != std::sregex_iterator(); ++m) {
        const int first = std::stoi((*m)[3].str());
        // A link to #L29-L51 gives 29 and 51; one to #L29 alone gives 29 for both.
        links.push_back(
            {(*m)[1].str(), fromRoot((*m)[2].str()), first, (*m)[5].matched ? std::stoi((*m)[5].str()) : first});
    }
    return links;
}

std::string inRepository(const std::string& path) { return kRoot + "/" + path; }
