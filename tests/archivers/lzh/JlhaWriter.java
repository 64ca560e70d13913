// Writes an LZH archive through the jlha library, which knows methods its
// command-line front does not offer: JlhaWriter ARCHIVE METHOD LEVEL FILE...
import java.io.FileOutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Date;
import jp.gr.java_conf.dangan.util.lha.LhaHeader;
import jp.gr.java_conf.dangan.util.lha.LhaOutputStream;

public class JlhaWriter {
  public static void main(String[] args) throws Exception {
    try (LhaOutputStream out = new LhaOutputStream(new FileOutputStream(args[0]))) {
      for (int i = 3; i < args.length; ++i) {
        Path file = Paths.get(args[i]);
        LhaHeader header = new LhaHeader(args[i]);
        header.setCompressMethod(args[1]);
        header.setHeaderLevel(Integer.parseInt(args[2]));
        header.setLastModified(new Date(Files.getLastModifiedTime(file).toMillis()));
        out.putNextEntry(header);
        out.write(Files.readAllBytes(file));
        out.closeEntry();
      }
    }
  }
}
