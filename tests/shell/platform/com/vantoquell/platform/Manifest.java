package com.vantoquell.platform;

import java.io.File;
import javax.xml.parsers.DocumentBuilderFactory;
import org.w3c.dom.Element;
import org.w3c.dom.NodeList;

/** What the system reads of the app's manifest (the file in the property vantoquell.manifest). */
public final class Manifest {
    private static final String ANDROID = "http://schemas.android.com/apk/res/android";

    private Manifest() {}

    /** Whether the service of this class is marked android:directBootAware="true". */
    public static boolean directBootAware(String serviceClass) {
        File manifest = new File(System.getProperty("vantoquell.manifest"));
        try {
            DocumentBuilderFactory factory = DocumentBuilderFactory.newInstance();
            factory.setNamespaceAware(true);
            NodeList services =
                factory.newDocumentBuilder().parse(manifest).getElementsByTagName("service");
            for (int i = 0; i < services.getLength(); ++i) {
                Element service = (Element) services.item(i);
                if (service.getAttributeNS(ANDROID, "name").equals(serviceClass)) {
                    return "true".equals(service.getAttributeNS(ANDROID, "directBootAware"));
                }
            }
        } catch (Exception e) {
            throw new AssertionError("cannot read " + manifest, e);
        }
        throw new AssertionError(manifest + " declares no service " + serviceClass);
    }
}
