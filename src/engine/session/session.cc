/*
 * Implements Session's file commands (opening, saving and reverting) and the helpers that name the
 * saved file and map save formats to writers. Opening is split: ReadPictureAsOpened reads and
 * orients the file without touching the session. The second Open overload then loads the result
 * into the document inside one Document::Edit, clearing undo and modified state. Saving goes
 * through WriteFile, which either writes a project from the document's parts or flattens the
 * layers and attaches the photo's metadata. The document's file names decide what Save writes
 * (open_file_name before save_file_name) and what Revert rereads (status_file_name).
 */
#include "engine/session/session.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/error.h"

namespace obramka {

namespace {

// Compares the tail of `name` with `suffix` after tolower on unsigned char values, so "PHOTO.JPG"
// ends with ".jpg". A name shorter than the suffix is rejected first, so the iterator arithmetic
// never goes before begin.
bool EndsWithIgnoringCase(const std::string& name, const std::string& suffix) {
  if (name.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<long>(suffix.size()),
                    [](char a, char b) {
                      return std::tolower(static_cast<unsigned char>(a)) ==
                             std::tolower(static_cast<unsigned char>(b));
                    });
}

PictureFormat WriterOf(SaveAsFormat format) {
  switch (format) {
    case SaveAsFormat::kBmp:
      return PictureFormat::kBmp;
    case SaveAsFormat::kJpeg:
      return PictureFormat::kJpeg;
    case SaveAsFormat::kGif:
      return PictureFormat::kGif;
    case SaveAsFormat::kPng:
      return PictureFormat::kPng;
    case SaveAsFormat::kTiff:
      return PictureFormat::kTiff;
    case SaveAsFormat::kProject:
      return PictureFormat::kProject;
    case SaveAsFormat::kWebp:
      return PictureFormat::kWebp;
    case SaveAsFormat::kAvif:
      return PictureFormat::kAvif;
    case SaveAsFormat::kJxl:
      return PictureFormat::kJxl;
  }
  // Reached only for a value outside the enumerators, which then falls back to BMP.
  return PictureFormat::kBmp;
}

const char* ExtensionOf(SaveAsFormat format) {
  switch (format) {
    case SaveAsFormat::kBmp:
      return ".bmp";
    case SaveAsFormat::kJpeg:
      return ".jpg";
    case SaveAsFormat::kGif:
      return ".gif";
    case SaveAsFormat::kPng:
      return ".png";
    case SaveAsFormat::kTiff:
      return ".tif";
    case SaveAsFormat::kProject:
      return ".kdr";
    case SaveAsFormat::kWebp:
      return ".webp";
    case SaveAsFormat::kAvif:
      return ".avif";
    case SaveAsFormat::kJxl:
      return ".jxl";
  }
  return ".bmp";
}

// The extensions that name a file of the format; the first is the one "Сохранить как..."
// appends.
std::vector<const char*> ExtensionsOf(SaveAsFormat format) {
  // JPEG and TIFF accept several spellings; every other format accepts only its one extension from
  // ExtensionOf.
  switch (format) {
    case SaveAsFormat::kJpeg:
      return {".jpg", ".jpeg", ".jpe"};
    case SaveAsFormat::kTiff:
      return {".tif", ".tiff"};
    default:
      return {ExtensionOf(format)};
  }
}

}  // namespace

// "Photo.JPEG" with kJpeg matches ".jpeg" and is returned unchanged. "photo.png" with kJpeg
// becomes "photo.png.jpg".
std::string SaveAsFileName(const std::string& typed, SaveAsFormat format) {
  for (const char* extension : ExtensionsOf(format)) {
    if (EndsWithIgnoringCase(typed, extension)) return typed;
  }
  return typed + ExtensionOf(format);
}

Session::Session(std::filesystem::path app_folder) : app_folder_(std::move(app_folder)) {}

namespace {

// A project keeps the layers and, for a framed picture, the photo without frame and the frame's
// family, so that the frame can be taken off or changed when it is opened again.
Project ProjectOf(const Document& document) {
  Project project{.work_image = document.WorkImage(),
                  .layers = document.Layers(),
                  .selection = document.Selection()};
  if (const std::optional<FrameKind> frame = document.Frame()) {
    project.photo = document.BaseImage();
    // The frame is stored as its enumerator value plus one, so 0 means no frame and the first
    // FrameKind is stored as 1.
    project.frame = static_cast<std::uint8_t>(static_cast<int>(*frame) + 1);
  }
  return project;
}

// The photo without frame is the project's own when it keeps one (with the frame on it), else
// the picture as read.
void TakeProjectPhoto(Document::Edit& edit, const Project& project) {
  // Only values 1 to 5 with a kept photo are read back as a frame. Otherwise the base becomes a
  // copy of the work image, with no frame.
  if (project.photo && project.frame >= 1 && project.frame <= 5) {
    edit.BaseImage().AssignPixels(*project.photo);
    edit.SetFrame(static_cast<FrameKind>(project.frame - 1));
    return;
  }
  edit.CopyWorkImageToBase();
  edit.SetFrame(std::nullopt);
}

}  // namespace

OpenedPicture ReadPictureAsOpened(const std::string& name, bool exif_orientation,
                                  const std::function<void(int)>& progress) {
  OpenedPictureFile file = OpenPictureFile(name, progress);
  OpenedPicture opened{.format = file.format,
                       .project = std::move(file.project),
                       .metadata = std::move(file.metadata)};
  const int orientation = ExifOrientation(opened.metadata);
  // With orientation 1 the picture is returned as read and `turned` stays false.
  if (orientation == 1) return opened;
  // A reader that already applied the orientation counts as turned even with `exif_orientation`
  // off, because its pixels differ from the file's either way.
  if (file.upright_by_reader) {
    opened.turned = true;  // the reader already turned the picture by the file's own orientation
  } else if (exif_orientation) {
    // Only with the option on is the picture turned here. Off, the pixels stay as stored and
    // `turned` stays false.
    opened.project.work_image = TurnUpright(opened.project.work_image, orientation);
    opened.turned = true;
  }
  return opened;
}

Session::OpenedPicture Session::ReadPicture(const std::string& name,
                                            const std::function<void(int)>& progress) const {
  return ReadPictureAsOpened(name, exif_orientation_, progress);
}

void Session::Open(const std::string& name, const OpenOptions& options) {
  // The file is read whole before anything changes: a file that cannot be read changes nothing.
  Open(name, ReadPicture(name), options);
}

void Session::Open(const std::string& name, OpenedPicture opened, const OpenOptions& options) {
  Project& project = opened.project;
  // The metadata is replaced first, so SetResolution below takes the new file's resolution.
  metadata_ = std::move(opened.metadata);
  turned_ = opened.turned;
  {
    Document::Edit edit(document_);
    edit.ResetView();
    edit.SetWorkImagePixels(project.work_image);
    edit.ReplaceLayers(std::move(project.layers));
    edit.SetSelection(project.selection);
    // Must follow SetWorkImagePixels, because without a kept photo it copies that newly set work
    // image into the base.
    TakeProjectPhoto(edit, project);
    edit.SetResolution(metadata_.resolution);
    // A step of the last picture would bring it back under this file's name.
    edit.ClearUndoRedo();
    edit.KeepUnmodified();
  }
  // Clearing save_file_name makes open_file_name the SaveTarget. status_file_name is what Revert
  // reloads.
  document_.save_file_name.clear();
  document_.open_file_name = name;
  document_.status_file_name = name;
  // Save is enabled only when the opened format has a writer; SaveAs later enables it regardless.
  save_enabled_ = HasWriter(opened.format);
  const std::string listed = AbsoluteFileName(name);
  // The absolute name is added only when the list reports it new, so reopening a file does not
  // list it twice.
  if (recent_files_.IsNewRecentFile(listed)) recent_files_.AddRecentFile(listed);
  if (options.recent_item >= 0) recent_files_.Mark(options.recent_item);
}

void Session::OpenRecent(int index) {
  // An index outside the list, or the placeholder item, is ignored without throwing.
  if (index < 0 || index >= static_cast<int>(recent_files_.items().size()) ||
      recent_files_.IsPlaceholder(index)) {
    return;
  }
  Open(recent_files_.items()[static_cast<std::size_t>(index)], OpenOptions{.recent_item = index});
}

std::string Session::SaveTarget() const {
  const std::string& name =
      document_.open_file_name.empty() ? document_.save_file_name : document_.open_file_name;
  // A name whose extension has no writer gives an empty target, so Save returns false and the
  // front end asks for a name.
  return HasWriter(FormatOfExtension(name)) ? name : std::string();
}

void Session::WriteFile(const std::string& name, PictureFormat format, const SaveOptions& options) {
  if (format == PictureFormat::kProject) {
    // A project is written from the document's parts rather than flattened pixels, and carries no
    // photo metadata.
    SavePictureFile(name, format, Bitmap32(), ProjectOf(document_), options);
    return;
  }
  // Other formats get the layers flattened. The metadata is fitted to the flattened size and to
  // `turned_`.
  const std::unique_ptr<RowSource> flat = document_.FlatRows();
  SaveOptions with_metadata = options;
  with_metadata.metadata =
      MetadataForOutput(MetadataWith(options.resolution), flat->Width(), flat->Height(), turned_);
  SavePictureFile(name, format, *flat, Project{}, with_metadata);
}

PictureMetadata Session::MetadataWith(const Resolution& chosen) const {
  PictureMetadata metadata = metadata_;
  // A known resolution from the save options overrides the picture's own print resolution.
  metadata.resolution = chosen.Known() ? chosen : document_.PrintResolution();
  return metadata;
}

bool Session::Save(const SaveOptions& options) {
  const std::string target = SaveTarget();
  // With no target or no picture nothing is written and the modified state stays.
  if (target.empty() || !document_.HasPicture()) return false;
  WriteFile(target, FormatOfExtension(target), options);
  document_.MarkSaved();
  return true;
}

void Session::SaveTo(const std::string& file, const SaveOptions& options) {
  // Both checks come before WriteFile, so a failure leaves the names and modified state untouched.
  if (!document_.HasPicture()) throw Error("Нет изображения для сохранения.");
  const PictureFormat format = FormatOfExtension(file);
  if (!HasWriter(format)) throw Error(fmt::format("Нет записи в формат файла {}", file));
  WriteFile(file, format, options);
  // `file` becomes the SaveTarget for later Save calls. Unlike SaveAs, the status name and recent
  // list are left as they were.
  document_.open_file_name.clear();
  document_.save_file_name = file;
  document_.MarkSaved();
}

std::string Session::SaveAs(const std::string& name, SaveAsFormat format,
                            const SaveOptions& options) {
  if (!document_.HasPicture()) throw Error("Нет изображения для сохранения.");
  // Unlike SaveTo there is no writer check: WriterOf picks the writer from the chosen format,
  // whatever the typed name ends with.
  const std::string written = SaveAsFileName(name, format);
  WriteFile(written, WriterOf(format), options);
  document_.open_file_name.clear();
  document_.save_file_name = written;
  const std::string listed = AbsoluteFileName(written);
  if (recent_files_.IsNewRecentFile(listed)) recent_files_.AddRecentFile(listed);
  save_enabled_ = true;
  // Revert reloads this written file from now on.
  document_.status_file_name = written;
  document_.MarkSaved();
  return written;
}

void Session::Revert() {
  if (!CanRevert()) return;
  // The file is read before the document is touched, so a read that throws leaves the picture as
  // it was.
  OpenedPicture opened = ReadPictureAsOpened(document_.status_file_name, exif_orientation_);
  Project& project = opened.project;
  metadata_ = std::move(opened.metadata);
  turned_ = opened.turned;
  // The picture is the file's again: no frame on it, no step to undo, nothing to save.
  Document::Edit edit(document_);
  // Unlike Open, existing layers are removed first, and the view, file names and recent list are
  // left alone.
  edit.RemoveAllLayers();
  edit.SetWorkImagePixels(project.work_image);
  edit.ReplaceLayers(std::move(project.layers));
  edit.SetSelection(project.selection);
  TakeProjectPhoto(edit, project);
  edit.SetResolution(metadata_.resolution);
  edit.ClearUndoRedo();
  edit.KeepUnmodified();
}

PictureMetadata Session::OutputMetadata() const {
  const Bitmap32& work = document_.WorkImage();
  // Uses the work image's size, while WriteFile uses the flattened picture's.
  return MetadataForOutput(MetadataWith({}), work.Width(), work.Height(), turned_);
}

std::string Session::SizeText() const {
  return fmt::format("{}x{}", document_.WorkImage().Width(), document_.WorkImage().Height());
}

}  // namespace obramka
